#!/bin/sh
# The program as a user starts it, in a real X window (xvfb-run), with a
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
sim=
cleanup() {
    [ -n "$sim" ] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$simulator" --registers "$table" --link "$work/tty" --control "$work/control" >"$work/sim.log" 2>&1 &
sim=$!
i=0
while { [ ! -e "$work/tty" ] || [ ! -p "$work/control" ]; } && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -e "$work/tty" ] || [ ! -p "$work/control" ]; then
    cat "$work/sim.log"
    echo "FAIL: the simulator made no port"
    exit 1
fi
if [ -n "$control" ]; then
    cat "$control" >"$work/control"
else
    # Writes of the charger's mode are refused as an unknown register.
    echo "refuse KX_REG_DEVICE_MODE unknown-id" >"$work/control"
fi
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=xcb TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE=$probe \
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
if grep -E '\.qml:[0-9]+' "$work/out.log" | grep -v 'PROBE'; then
    echo "FAIL: QML warnings above"
    fail=1
fi
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
