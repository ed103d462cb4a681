#!/bin/sh
# The real program in a real X window (xvfb-run) with a simulated serial
# device, run with a probe. With TC_SHOTS_DIR set the probe runs once per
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

start_simulator "$simulator" --registers "$table" || exit 1
themes=light
[ -n "$shots" ] && themes="light dark"
code=0
: >"$work/out.log"
for theme in $themes; do
    fresh_settings $theme
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$theme|" "$probe" >"$work/probe.qml"
    launch_program "$work/out.log" "$work/probe.qml" "$work/tty" "$program"
    run=$?
    [ $run -ne 0 ] && code=$run
done
cat "$work/out.log"
check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    tail -n 40 "$work/sim.log"
fi
exit $fail
