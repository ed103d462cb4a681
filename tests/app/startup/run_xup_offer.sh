#!/bin/sh
# A .xup file lying in the program's own folder is offered to a matching
# device that the real program finds on a serial line. The program is linked
# (or copied) into a folder of the test's own, since the finders index the
# folder of the executable.
# Usage: run_xup_offer.sh PROGRAM SIMULATOR PROBE.qml PYTHON MAKE_FIRMWARE
program=$1
simulator=$2
probe=$3
python=$4
makeFirmware=$5
work=$(mktemp -d)
app="$work/app"
mkdir "$app"
ln "$program" "$app/TamseloConnect" 2>/dev/null || cp "$program" "$app/TamseloConnect" || exit 1
# fw0000.xup: product 0xA042, firmware 3.00.
"$python" "$makeFirmware" -o "$app" --kinds xup --product 0xA042 || exit 1

"$simulator" --product-id 0xA042 --xup-target 0x0201FF --interval 0 --link "$work/tty" \
    >"$work/sim.log" 2>&1 &
sim=$!
cleanup() {
    kill -TERM $sim 2>/dev/null
    wait $sim 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
i=0
while [ ! -e "$work/tty" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -e "$work/tty" ]; then
    cat "$work/sim.log"
    echo "FAIL: the simulator made no port"
    exit 1
fi

TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE=$probe timeout 60 \
    "$app/TamseloConnect" >"$work/out.log" 2>&1
code=$?
cat "$work/out.log"
if [ $code -ne 0 ]; then
    echo "FAIL: program exited with $code"
    exit 1
fi
exit 0
