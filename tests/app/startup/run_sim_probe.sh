#!/bin/sh
# The real program in a real X window (an Xvfb server of its own) with a simulated serial
# device, run with a probe. A probe that logs "PROBE UNPLUG" has the
# simulator stopped (the device unplugged); "PROBE REPLUG" then starts it
# again on the same path. With TC_SHOTS_DIR set the probe runs once per
# theme (light, dark), each from a fresh settings folder that names its
# theme, and may save pictures there; the probe's @SHOTS_DIR@ and @THEME@
# are filled in. Fails on the probe's failure, a hang, or any QML warning.
# Usage: run_sim_probe.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json
program=$1
simulator=$2
probe=$3
table=$4
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"

themes=light
[ -n "$shots" ] && themes="light dark"
code=0
: >"$work/out.log"
for theme in $themes; do
    start_simulator "$simulator" --registers "$table" || exit 1
    fresh_settings $theme
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$theme|" "$probe" >"$work/probe.qml"
    : >"$work/run.log"
    launch_program "$work/run.log" "$work/probe.qml" "$work/tty" "$program" &
    run=$!
    if wait_for_run_line "PROBE UNPLUG"; then
        kill -TERM "$sim" && wait "$sim"
        sim=
        rm -f "$work/tty"
        wait_for_run_line "PROBE REPLUG" && start_simulator "$simulator" --registers "$table"
    fi
    wait "$run"
    status=$?
    [ $status -ne 0 ] && code=$status
    cat "$work/run.log" >>"$work/out.log"
    [ -n "$sim" ] && kill -TERM "$sim" && wait "$sim"
    sim=
done
cat "$work/out.log"
check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    tail -n 40 "$work/sim.log"
fi
exit $fail
