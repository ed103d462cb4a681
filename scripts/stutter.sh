#!/usr/bin/env bash
# stutter.sh [-s STOP_MS] [-r RUN_MS] COMMAND [ARGS...]
# Runs COMMAND and keeps stopping it: STOP_MS (80) stopped out of every
# STOP_MS + RUN_MS (20) milliseconds, the way a loaded two-core machine
# deschedules a test. A test that waits a fixed time for something the code
# under test does on a timer fails here nearly every time, where a plain run
# on a quiet machine passes; so this shows such a flake at will, and that its
# mend holds. Exits with COMMAND's status.
set -u
stop_ms=80
run_ms=20
while getopts s:r: opt; do
    case $opt in
    s) stop_ms=$OPTARG ;;
    r) run_ms=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-s STOP_MS] [-r RUN_MS] COMMAND [ARGS...]" >&2; exit 2; }

"$@" &
pid=$!
# Seconds for sleep: a stop of a second or more keeps its whole seconds.
seconds() {
    printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000))
}
stop_s=$(seconds "$stop_ms")
run_s=$(seconds "$run_ms")
(
    while kill -STOP "$pid" 2>/dev/null; do
        sleep "$stop_s"
        kill -CONT "$pid" 2>/dev/null || break
        sleep "$run_s"
    done
) &
stutter=$!
wait "$pid"
status=$?
kill "$stutter" 2>/dev/null
wait "$stutter" 2>/dev/null
exit "$status"
