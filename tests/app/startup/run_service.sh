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
# The stop is sent once the run catches SIGTERM (bit 15 of the caught-signal
# mask): sent earlier, it would kill a program still loading its libraries,
# which a loaded machine can take seconds to do.
catches_term() {
    low=$(sed -n 's/^SigCgt:[[:space:]]*.*\(....\)$/\1/p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$low" ] && [ $((0x$low & 0x4000)) -ne 0 ]
}
i=0
while ! catches_term && kill -0 $pid 2>/dev/null && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
if catches_term; then
    # It stays up by itself until told to stop.
    sleep 2
fi
if ! kill -0 $pid 2>/dev/null; then
    wait $pid
    echo "FAIL: service run ended by itself with $?"
    exit 1
fi
if ! catches_term; then
    kill -KILL $pid
    echo "FAIL: service run did not take SIGTERM within 30 s of its start"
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
