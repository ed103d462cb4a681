#!/bin/sh
# An idle start without devices, as a user meets it in the terminal: the first
# start (which seeds the firmware library) and a second one with the same
# folders. Fails when a line says again what its place said last (a repeat the
# terminal must hear once), or when either start shows more lines than a
# person reads at a glance.
# Usage: run_quiet_start.sh PROGRAM PROBE.qml
program=$1
probe=$2
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

# A file that is no serial port stands for the ports a machine lists and
# cannot open (the probe waits for its failure).
missing_port="$work/not-a-port"
: >"$missing_port"
fail=0
# The most lines each start may show, one to spare: the first seeds the
# firmware library, whose steps are warnings of their own.
for run in first:27 second:11; do
    name=${run%%:*}
    most=${run#*:}
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        TAMSELO_EXTRA_SERIAL_PORTS="$missing_port" TAMSELO_QML_PROBE=$probe \
        timeout 60 "$program" >"$work/$name.log" 2>&1
    code=$?
    echo "--- $name start (exit $code)"
    cat "$work/$name.log"
    if [ $code -ne 0 ]; then
        echo "FAIL: the $name start exited with $code"
        fail=1
    fi
    # Each serial port of the machine that cannot be opened adds its line.
    lines=$(grep -v '\[QTKXDS\] Opening "' "$work/$name.log" | wc -l)
    lines=$((lines + 1))
    if [ "$lines" -gt "$most" ]; then
        echo "FAIL: the $name start showed $lines lines, more than $most"
        fail=1
    fi
    # The text of each line without its level and time, and its place: the
    # text with every number as one '#'.
    repeats=$(sed -E 's/^[A-Z]+ +[0-9T:.-]+ //' "$work/$name.log" | awk '
        { place = $0; gsub(/[0-9]+/, "#", place)
          if (place in last && last[place] == $0) print "said again: " $0
          last[place] = $0 }')
    if [ -n "$repeats" ]; then
        echo "$repeats"
        echo "FAIL: the $name start repeated lines"
        fail=1
    fi
done
exit $fail
