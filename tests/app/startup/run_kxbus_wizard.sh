#!/bin/sh
# The system configuration wizard in the real program (an Xvfb server of its own) beside the
# bus simulator: the installer password is set with the program's own
# script, the probe runs the wizard by mouse and keys, and the configuration
# each unit received is read back from the simulator's log. With
# TC_SHOTS_DIR set the probe runs once per theme (light, dark), each from a
# fresh settings folder and a fresh simulator, and saves its pictures there.
# Fails on the probe's failure, a hang, any QML warning, or a configuration
# other than EXPECTED.
# Usage: run_kxbus_wizard.sh PROGRAM KXBUSSIM PROBE.qml SETPASSWORD TYPE EXPECTED [SIMULATOR ARGS...]
# EXPECTED: one "unit <id> configuration <bytes>" line per unit, "," between.
program=$1
simulator=$2
probe=$3
set_password=$4
type=$5
expected=$6
shift 6
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"
password=kvt

themes=light
[ -n "$shots" ] && themes="light dark"
code=0
fail=0
: >"$work/out.log"
for theme in $themes; do
    start_simulator "$simulator" "$@" || exit 1
    fresh_settings $theme
    echo "$password" | sh "$set_password" "$work/config/Tamselo Energy/Tamselo Connect.conf" || exit 1
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$theme|" -e "s|@TYPE@|$type|" \
        -e "s|@PASSWORD@|$password|" "$probe" >"$work/probe.qml"
    PROBE_TIMEOUT=180 launch_program "$work/out.log" "$work/probe.qml" "$work/tty=jd3" "$program"
    status=$?
    [ $status -ne 0 ] && code=$status
    kill -TERM "$sim" && wait "$sim"
    sim=
    # The last configuration each unit took is what it keeps.
    got=$(sed -n 's/^ *\(unit 0x[0-9a-f]* configuration .*\)$/\1/p' "$work/sim.log" |
        awk '{ last[$2] = $0 } END { for (u in last) print last[u] }' | sort)
    want=$(echo "$expected" | tr ',' '\n' | sed 's/^ *//' | sort)
    if [ "$got" != "$want" ]; then
        echo "FAIL: the units took another configuration ($theme)"
        echo "--- expected"
        echo "$want"
        echo "--- received"
        echo "$got"
        fail=1
    fi
    cp "$work/sim.log" "$work/sim-$theme.log"
done
cat "$work/out.log"
written=$fail
check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
[ $written -ne 0 ] && fail=1
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    tail -n 40 "$work/sim.log"
fi
exit $fail
