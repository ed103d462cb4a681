#!/bin/sh
# The X server wrapper the window tests start the program with: twelve
# started at the same moment each get a display of their own that takes
# connections, the command's status comes back, and no server is left once
# the command has ended.
# Usage: run_with_xvfb.sh WITH_XVFB
with_xvfb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
i=0
while [ $i -lt 12 ]; do
    ("$with_xvfb" sh -c 'xprop -root _XKB_RULES_NAMES >/dev/null && echo "$DISPLAY"' \
        >"$work/out.$i" 2>&1
    echo $? >"$work/rc.$i") &
    i=$((i + 1))
done
wait
for rc in "$work"/rc.*; do
    if [ "$(cat "$rc")" != 0 ]; then
        echo "FAIL: a command could not use its display:"
        cat "$work/out.${rc##*.}"
        fail=1
    fi
done
displays=$(cat "$work"/out.* | grep '^:' | sort)
if [ "$(echo "$displays" | uniq | wc -l)" -ne 12 ]; then
    echo "FAIL: not twelve displays of their own:" $displays
    fail=1
fi
for display in $displays; do
    if xprop -display "$display" -root >/dev/null 2>&1; then
        echo "FAIL: the server of $display is still running"
        fail=1
    fi
done
"$with_xvfb" sh -c 'exit 3'
status=$?
if [ $status -ne 3 ]; then
    echo "FAIL: the command's status 3 came back as $status"
    fail=1
fi
[ $fail -eq 0 ] && echo "PASS"
exit $fail
