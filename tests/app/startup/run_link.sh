#!/bin/sh
# A second start with a link hands it to the running instance and exits 0 at
# once, without a window; the running instance receives it.
# Usage: run_link.sh PROGRAM PROBE.qml  (TMPDIR is the test's own folder)
program=$1
probe=$2
link='tamselo-connect://qtc?c=startup-probe'
out=$(mktemp)
TAMSELO_QML_PROBE=$probe "$program" >"$out" 2>&1 &
pid=$!
socket="${TMPDIR:-/tmp}/tamselo-connect-url"
i=0
while [ ! -S "$socket" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -S "$socket" ]; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "FAIL: the running instance never listened on $socket"
    exit 1
fi
# The hand-off time-outs are 500 ms each: 3 s is generous, 60 s is a window
# that opened instead.
timeout 3 "$program" "$link"
code=$?
if [ $code -ne 0 ]; then
    kill -KILL $pid 2>/dev/null
    echo "FAIL: the second start exited with $code"
    exit 1
fi
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    cat "$out"
    echo "FAIL: the running instance never received the link"
    exit 1
fi
wait $pid
code=$?
cat "$out"
if [ $code -ne 0 ]; then
    echo "FAIL: the running instance exited with $code"
    exit 1
fi
if ! grep -qF "PROBE LINK $link" "$out"; then
    echo "FAIL: the running instance did not print the link"
    exit 1
fi
exit 0
