#!/bin/sh
# Runs the program once with the given arguments and checks how it ends: the
# exit code, and a text that must appear on standard output or standard
# error. No display is offered: what the command line answers needs none.
# Usage: run_cli.sh PROGRAM EXIT_CODE STREAM(out|err) TEXT [ARGUMENTS...]
program=$1
expected=$2
stream=$3
text=$4
shift 4
out=$(mktemp)
err=$(mktemp)
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$@" >"$out" 2>"$err"
code=$?
echo "--- stdout"; cat "$out"; echo "--- stderr"; cat "$err"
if [ "$code" -ne "$expected" ]; then
    echo "FAIL: exit code $code, expected $expected"
    exit 1
fi
if [ "$stream" = out ]; then file=$out; else file=$err; fi
if ! grep -qF -- "$text" "$file"; then
    echo "FAIL: \"$text\" not on std$stream"
    exit 1
fi
# The window run ended before its event loop: no line of its end.
if grep -q "Exiting application" "$out" "$err"; then
    echo "FAIL: the window run started"
    exit 1
fi
exit 0
