#!/bin/sh
# A serial solar charger that answers every request 300 ms late, in the real
# program: the probe opens the device page, its update page and back, then
# the battery settings. The reads of the page behind it are still on their
# way when the battery row is pressed; the absorption voltage must not wait
# for all of them. Counted in reads the device answered between the press
# and the value on the row, so that a slow machine does not change the
# measure.
# Usage: run_slow_device.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json MAX_READS
program=$1
simulator=$2
probe=$3
table=$4
max_reads=$5
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

# Each line of the simulator's log gets the wall-clock time it was written
# at, in the probe's unit (ms).
mkfifo "$work/sim.fifo"
perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%d %s", time * 1000, $_' \
    <"$work/sim.fifo" >"$work/sim.log" &
"$simulator" --registers "$table" --answer-delay 300 -v --link "$work/tty" >"$work/sim.fifo" 2>&1 &
sim=$!
i=0
while [ ! -e "$work/tty" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -e "$work/tty" ] || abort_run "the simulator made no port"

PROBE_TIMEOUT=200 run_probe "$program" "$probe"
pressed=$(sed -n 's/.*PROBE PRESSED \([0-9]*\).*/\1/p' "$work/out.log" | head -n 1)
shown=$(sed -n 's/.*PROBE ABSORPTION \([0-9]*\).*/\1/p' "$work/out.log" | head -n 1)
[ -n "$pressed" ] && [ -n "$shown" ] || abort_run "the absorption voltage was not shown"
# The gets the device answered in between ("<- :7", the register low byte
# first), and the position among them of the absorption voltage's (0xEDF7).
awk -v from="$pressed" -v to="$shown" '
    $1 >= from && $1 <= to && $2 == "<-" && substr($3, 1, 2) == ":7" {
        reg = substr($3, 5, 2) substr($3, 3, 2); n++; list = list " " reg
        if (reg == "EDF7") at = n
    }
    END { printf "reads between press and value %d, absorption voltage read as %d\n", n, at + 0
          print "registers:" list }
' "$work/sim.log" | tee "$work/counts"
reads=$(sed -n 's/^reads between press and value \([0-9]*\).*/\1/p' "$work/counts")
if [ "${reads:-0}" -gt "$max_reads" ]; then
    echo "FAIL: the absorption voltage waited for $reads reads (at most $max_reads)"
    fail=1
fi
exit $fail
