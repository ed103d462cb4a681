#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# simulated serial solar charger: the probe walks list, device page, settings
# and a settings sub-page in the side panel, a refused write, and back. Fails
# on the probe's failure, a hang, or any QML warning.
# Usage: run_device_path.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json [CONTROL]
# CONTROL: a file of simulator control lines sent before the program starts
# (default: the charger's refused mode write).
program=$1
simulator=$2
probe=$3
table=$4
control=$5
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

WAIT_FOR="$work/control" start_simulator "$simulator" --registers "$table" \
    --control "$work/control" || exit 1
if [ -n "$control" ]; then
    cat "$control" >"$work/control"
else
    # Writes of the charger's mode are refused as an unknown register.
    echo "refuse KX_REG_DEVICE_MODE unknown-id" >"$work/control"
fi
run_probe "$program" "$probe"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
