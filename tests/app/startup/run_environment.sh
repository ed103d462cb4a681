#!/bin/sh
# Starts the real program with env_guard preloaded and the QML probe, and
# fails when the program changed its environment after its first thread
# started (or on a non-zero exit or a hang).
# Usage: run_environment.sh PROGRAM GUARD.so PROBE.qml
program=$1
guard=$2
probe=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
LD_PRELOAD=$guard TAMSELO_QML_PROBE=$probe timeout 60 "$program" >"$out" 2>&1
code=$?
cat "$out"
if [ $code -ne 0 ]; then
    echo "FAIL: program exited with $code"
    exit 1
fi
if grep -q '^ENV GUARD:' "$out"; then
    echo "FAIL: the environment changed while other threads ran (above)"
    exit 1
fi
exit 0
