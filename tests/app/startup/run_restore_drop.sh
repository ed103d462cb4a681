#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# simulated modular BMS of the NG kind whose line closes half-way through a
# restore and comes back: the probe makes three writes of its own, so the
# restore's writes are the fourth on; the simulator takes the fourth and
# answers it, stores the fifth and closes the line before its answer, and
# opens it again with its registers as they were once the probe has seen the
# message about the restore (it logs "PROBE REPLUG"): a device that came back
# before the probe looked would leave nothing to see. The write log
# must then hold the probe's three changes, the two the restore sent before
# the line closed and the one it sent once the device was back.
# With TC_SHOTS_DIR set the probe runs once per theme (light, dark) and
# saves its pictures there. Fails on the probe's failure, a hang, or any QML
# warning.
# With MODE other-unit the line comes back as another unit of the same model
# (another serial number): nothing more may be written to it, and the message
# must say that the restore cannot go on and name what was not written. With
# MODE page-closed the user leaves the device's page before the device is
# back (the probe brings it back once the device list tells the restore
# stops): the window says the same, and nothing more is written once the
# device is back.
# With MODE other-page a second device of the same model (another unit, on
# its own port) is opened over the first one's page while the first is
# away (the probe waits until the covered page has given up on the first),
# and a settings file is loaded and applied on its page: the first
# device's restore must go on waiting, and once that device is back it is
# written the rest as without the second; the second device receives the
# probe's change and the file's value.
# With MODE late the device answers every request 100 ms late, as a slow
# charger does, and the file is applied as soon as its preview shows: the
# page's own reads of the device are still on their way then, and the same
# promise must be made and kept; the probe closes the message before the
# device is back, and the device's page must say the rest is being written.
# Usage: run_restore_drop.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json KXREGS.json [MODE]
program=$1
simulator=$2
probe=$3
table=$4
dictionary=$5
probe_mode=${6:-}
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

relay=$(register_id KX_REG_BMS_RELAY_MODE)
threshold=$(register_id KX_REG_BMS_LOW_SOC_THRESHOLD)
detection=$(register_id KX_REG_BAT_CHARGED_DETECTION_TIME)
if [ -z "$relay" ] || [ -z "$threshold" ] || [ -z "$detection" ]; then
    echo "FAIL: the dictionary lacks the relay mode, the low SOC threshold or the detection time"
    exit 1
fi

REPLUG_ON="PROBE REPLUG"
if [ "$probe_mode" = other-unit ] || [ "$probe_mode" = page-closed ]; then
    if [ "$probe_mode" = other-unit ]; then
        themed_restore_runs 150 "$table" --unplug-at set-taken:4 --replug-serial HQ2299OTHER
    else
        themed_restore_runs 150 "$table" --unplug-at set-taken:4
    fi
    # The same writes up to the line's loss, and none after it.
    check_writes "$(printf '%s 01\n%s 28\n%s 0500\n%s 00\n%s 32' "$relay" "$threshold" \
        "$detection" "$relay" "$threshold")" "$writes"
else
    if [ "$probe_mode" = other-page ]; then
        sed 's/"serialNumber": "[^"]*"/"serialNumber": "HQ2299OTHER"/' "$table" >"$work/other.json" ||
            exit 1
        start_other_simulator "$simulator" --registers "$work/other.json" \
            --write-log "$work/other-writes.log" || exit 1
        RESTORE_PORTS="$work/tty:$work/ttyB"
    fi
    late=
    [ "$probe_mode" = late ] && late="--answer-delay 100"
    themed_restore_runs 150 "$table" --unplug-at set-taken:4 $late
    # The probe's relay mode 1, threshold 40 (0x28) and detection time 5; then
    # the restore's relay mode 0, taken and answered, and threshold 50 (0x32),
    # taken without an answer; once the device is back, the detection time 3,
    # never sent before, and nothing else.
    check_writes "$(printf '%s 01\n%s 28\n%s 0500\n%s 00\n%s 32\n%s 0300' "$relay" "$threshold" \
        "$detection" "$relay" "$threshold" "$detection")" "$writes"
    # The second device: relay mode 1 by the probe, then 0 by its file, in
    # each run (it keeps running from one theme to the next).
    if [ "$probe_mode" = other-page ]; then
        runs=1
        [ -n "${TC_SHOTS_DIR:-}" ] && runs=2
        expected=
        while [ $runs -gt 0 ]; do
            expected="$expected$(printf '%s 01\n%s 00' "$relay" "$relay")
"
            runs=$((runs - 1))
        done
        check_writes "$expected" "$(cat "$work/other-writes.log")"
    fi
fi
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
