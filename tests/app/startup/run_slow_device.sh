#!/bin/sh
# A serial solar charger that answers every request 300 ms late, in the real
# program: the probe opens the device page, its update page and back, then
# the battery settings. Fails when the program asks again for a register the
# device has answered unknown on the same line, or when the absorption
# voltage takes longer than the reads the battery page asks for at 300 ms
# each (with the read on the line when the row was pressed).
# Usage: run_slow_device.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json
program=$1
simulator=$2
probe=$3
table=$4
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

start_simulator "$simulator" --registers "$table" --answer-delay 300 -v || exit 1
PROBE_TIMEOUT=200 run_probe "$program" "$probe"
# Every get the device received ("<- :7" and the register, low byte first)
# and every answer it sent with the unknown-register flag.
awk '
    /^<- :7/ { reg = substr($2, 3, 4); if (reg in unknown) again++; gets++ }
    /^-> :7/ { if (substr($2, 7, 2) == "01") unknown[substr($2, 3, 4)] = 1 }
    END { n = 0; for (r in unknown) n++
          printf "gets %d, registers answered unknown %d, asked again %d\n", gets, n, again + 0 }
' "$work/sim.log" >"$work/counts"
cat "$work/counts"
again=$(sed -n 's/.*asked again \([0-9]*\).*/\1/p' "$work/counts")
if [ "${again:-1}" -ne 0 ]; then
    echo "FAIL: registers answered unknown were asked for again"
    fail=1
fi
# The absorption voltage of the first visit: at most every read the device
# got at 300 ms each, and the time to draw the page.
gets=$(sed -n 's/^gets \([0-9]*\).*/\1/p' "$work/counts")
shown=$(grep -F "PROBE ABSORPTION" "$work/out.log" | head -n 1 | sed -n 's/.*ABSORPTION \([0-9]*\) ms.*/\1/p')
if [ -z "$shown" ] || [ "$shown" -gt $((${gets:-0} * 300 + 3000)) ]; then
    echo "FAIL: the absorption voltage took ${shown:-ever} ms for $gets reads"
    fail=1
fi
if [ $fail -ne 0 ]; then
    echo "--- simulator (end)"
    tail -n 40 "$work/sim.log"
fi
exit $fail
