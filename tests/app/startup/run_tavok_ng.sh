#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# simulated modular BMS of the NG kind: the probe puts it into standby
# through the mode dialog, saves its settings, changes one on the device,
# imports the file and applies it. The simulator's write log must then hold
# the standby mode, the probe's own change and the one setting that the file
# brings back, and nothing else. Fails on the probe's failure, a hang, or any
# QML warning.
# Usage: run_tavok_ng.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json KXREGS.json
program=$1
simulator=$2
probe=$3
table=$4
dictionary=$5
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

mode=$(register_id KX_REG_DEVICE_MODE)
threshold=$(register_id KX_REG_BMS_LOW_SOC_THRESHOLD)
if [ -z "$mode" ] || [ -z "$threshold" ]; then
    echo "FAIL: the dictionary lacks the mode or the low SOC threshold"
    exit 1
fi

# The probe saves its file beside itself.
cp "$probe" "$work/probe.qml"
start_simulator "$simulator" --registers "$table" --write-log "$work/writes.log" || exit 1
PROBE_TIMEOUT=150 run_probe "$program" "$work/probe.qml"
# Standby is 0xFC; the threshold goes to 40 (0x28) by the probe and back to
# the saved 50 (0x32) by the file, which holds no other difference.
check_writes "$(printf '%s fc\n%s 28\n%s 32' "$mode" "$threshold" "$threshold")" \
    "$(cat "$work/writes.log" 2>/dev/null)"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
