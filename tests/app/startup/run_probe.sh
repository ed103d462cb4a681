#!/bin/sh
# Starts the real program with the QML probe and fails on a non-zero exit, a
# hang, or any QML warning (a warning that names a .qml file and line).
# Usage: run_probe.sh PROGRAM PROBE.qml [ARGUMENTS...]
program=$1
probe=$2
shift 2
out=$(mktemp)
TAMSELO_QML_PROBE=$probe timeout 60 "$program" "$@" >"$out" 2>&1
code=$?
cat "$out"
if [ $code -ne 0 ]; then
    echo "FAIL: program exited with $code"
    exit 1
fi
if grep -E '\.qml:[0-9]+' "$out" | grep -v 'PROBE DONE'; then
    echo "FAIL: QML warnings above"
    exit 1
fi
exit 0
