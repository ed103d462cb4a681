#!/bin/sh
# The program as a user starts it, in a real X window (xvfb-run), with a
# simulated modular BMS of the NG kind that lacks the charged detection time:
# its table has no such register, so the device answers every read and write
# of it "unknown register", as a device without that setting does. A settings
# file (written here, in the program's plain form) holds that setting and a
# relay mode other than the device's. The probe imports and applies it
# through the tool bar; the one message must list the detection time as not
# written and promise no resume, since the device answered and the line was
# never lost. The write log must then hold the relay mode alone.
# With TC_SHOTS_DIR set the probe runs once per theme (light, dark) and
# saves its picture there. Fails on the probe's failure, a hang, or any QML
# warning.
# Usage: run_restore_refused.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json KXREGS.json PYTHON
program=$1
simulator=$2
probe=$3
table=$4
dictionary=$5
python=$6
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

relay=$(register_id KX_REG_BMS_RELAY_MODE)
if [ -z "$relay" ]; then
    echo "FAIL: the dictionary lacks the relay mode"
    exit 1
fi
version=$("$program" --version | sed -n 's/.* \(v[0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || abort_run "the program told no version"
probe_file=$work/lacking.vozo
"$python" - "$table" "$work/registers.json" "$version" "$probe_file" <<'PY' ||
import json, sys
table = json.load(open(sys.argv[1]))
table["registers"] = [r for r in table["registers"]
                      if r.get("name") != "KX_REG_BAT_CHARGED_DETECTION_TIME"]
json.dump(table, open(sys.argv[2], "w"))
json.dump({"productid": table["productId"], "minfwversion": table["firmwareVersion"],
           "maxfwversion": table["firmwareVersion"], "appversion": sys.argv[3],
           "structureversion": 1,
           "data": {"/Bms/RelayMode": 1, "/Settings/ChargedDetectionTime": 5}},
          open(sys.argv[4], "w"))
PY
    abort_run "the table and the file could not be written"

themed_restore_runs 120 "$work/registers.json"
check_writes "$relay 01" "$writes"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
