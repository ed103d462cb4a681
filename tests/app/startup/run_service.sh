#!/bin/sh
# The service run ends orderly on SIGTERM: its event loop returns 0 and the
# end steps run, so the process exits 0 instead of dying by the signal.
# Usage: run_service.sh PROGRAM
program=$1
"$program" -service &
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
if [ $code -ne 0 ]; then
    echo "FAIL: service run exited with $code after SIGTERM"
    exit 1
fi
exit 0
