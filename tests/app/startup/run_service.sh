#!/bin/sh
# The service run ends orderly on SIGTERM: its event loop returns 0 and the
# end steps run, so the process exits 0 instead of dying by the signal. It
# runs as on a fresh install (no settings, no product store yet), which it
# takes without a failed store statement.
# Usage: run_service.sh PROGRAM
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    "$program" -service >"$home/out.log" 2>&1 &
pid=$!
# Long enough for start-up to finish and the loop to run.
sleep 2
if ! kill -0 $pid 2>/dev/null; then
    wait $pid
    echo "FAIL: service run ended by itself with $?"
    exit 1
fi
kill -TERM $pid
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    echo "FAIL: service run did not end within 10 s of SIGTERM"
    exit 1
fi
wait $pid
code=$?
cat "$home/out.log"
if [ $code -ne 0 ]; then
    echo "FAIL: service run exited with $code after SIGTERM"
    exit 1
fi
if grep -q "QSqlQuery" "$home/out.log"; then
    echo "FAIL: a store statement failed (above)"
    exit 1
fi
exit 0
