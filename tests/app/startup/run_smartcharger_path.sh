#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# simulated smart AC charger that speaks hex only and is off for low mains
# and an inactive remote input: the probe finds it in the list, opens its
# page, asks why it is off, opens the History tab and picks the "High"
# preset in the settings panel. The simulator's write log must then hold
# exactly battery type 2. Fails on the probe's failure, a hang, or any QML
# warning.
# Usage: run_smartcharger_path.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json KXREGS.json
program=$1
simulator=$2
probe=$3
table=$4
dictionary=$5
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

type=$(register_id KX_REG_BAT_TYPE)
if [ -z "$type" ]; then
    echo "FAIL: the dictionary lacks the battery type"
    exit 1
fi

WAIT_FOR="$work/control" start_simulator "$simulator" --registers "$table" \
    --control "$work/control" --write-log "$work/writes.log" || exit 1
printf 'state 0\noffreason 0x0009\n' >"$work/control"
PROBE_TIMEOUT=150 run_probe "$program" "$probe"
check_writes "$type 02" "$(cat "$work/writes.log" 2>/dev/null)"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
