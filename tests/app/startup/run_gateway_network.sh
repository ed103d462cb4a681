#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# gateway reached over Bluetooth: the simulated adapter plays the peer of
# SCENARIO.json. The probe walks list, gateway page, settings and the network
# page, scans and connects. Fails on the probe's failure, a hang, or any QML
# warning.
# Usage: run_gateway_network.sh PROGRAM PROBE.qml SCENARIO.json
program=$1
probe=$2
scenario=$3
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
: >"$work/out.log"
TAMSELO_BLE_SIMULATION="$scenario" launch_program "$work/out.log" "$probe" "" "$program"
code=$?
cat "$work/out.log"
check_probe_log "$work/out.log" $code
exit $fail
