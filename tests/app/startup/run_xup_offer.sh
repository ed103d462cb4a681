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
. "$(dirname "$0")/probe_common.sh"
app="$work/app"
mkdir "$app"
ln "$program" "$app/TamseloConnect" 2>/dev/null || cp "$program" "$app/TamseloConnect" || exit 1
# fw0000.xup: product 0xA042, firmware 3.00.
"$python" "$makeFirmware" -o "$app" --kinds xup --product 0xA042 || exit 1

start_simulator "$simulator" --product-id 0xA042 --xup-target 0x0201FF --interval 0 || exit 1

TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE=$probe run_offscreen "$app/TamseloConnect"
