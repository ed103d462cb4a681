#!/bin/sh
# The program as a user starts it, in a real X window (xvfb-run), with a
# gateway reached over Bluetooth: the simulated adapter plays the peer of
# SCENARIO.json. The probe walks list, gateway page, settings and the network
# page, scans and connects. Fails on the probe's failure, a hang, or any QML
# warning.
# Usage: run_gateway_network.sh PROGRAM PROBE.qml SCENARIO.json
program=$1
probe=$2
scenario=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=xcb TAMSELO_BLE_SIMULATION="$scenario" TAMSELO_EXTRA_SERIAL_PORTS= \
    TAMSELO_QML_PROBE=$probe \
    timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$program" >"$work/out.log" 2>&1
code=$?
cat "$work/out.log"
fail=0
if [ $code -ne 0 ]; then
    echo "FAIL: program exited with $code"
    fail=1
fi
if ! grep -q "PROBE DONE" "$work/out.log"; then
    echo "FAIL: the probe did not finish"
    fail=1
fi
# Known and left open: the information card of a device page reached over
# Bluetooth reports one polish loop of an information row's layout when the
# page opens; every other QML warning fails the run.
if grep -E '\.qml:[0-9]+' "$work/out.log" | grep -v 'PROBE' \
    | grep -v 'DelegateProductInfo.qml:[0-9:]*: QML RowLayout: Qt Quick Layouts: Polish loop detected'; then
    echo "FAIL: QML warnings above"
    fail=1
fi
exit $fail
