#!/bin/sh
# The real program in a real X window (an Xvfb server of its own) beside the bus simulator,
# its port named as a JD3 interface in the extra serial ports, with a probe.
# With TC_SHOTS_DIR set the probe runs once per theme (light, dark), each
# from a fresh settings folder, and saves its pictures there. PROBE_MODE
# fills the probe's @MODE@. Fails on the
# probe's failure, a hang, or any QML warning.
# Usage: run_kxbus_path.sh PROGRAM KXBUSSIM PROBE.qml [SIMULATOR ARGS...]
program=$1
simulator=$2
probe=$3
shift 3
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"

themes=light
[ -n "$shots" ] && themes="light dark"
code=0
: >"$work/out.log"
for theme in $themes; do
    start_simulator "$simulator" "$@" || exit 1
    fresh_settings $theme
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$theme|" -e "s|@MODE@|${PROBE_MODE:-}|" "$probe" >"$work/probe.qml"
    launch_program "$work/out.log" "$work/probe.qml" "$work/tty=jd3" "$program"
    status=$?
    [ $status -ne 0 ] && code=$status
    kill -TERM "$sim" && wait "$sim"
    sim=
done
cat "$work/out.log"
check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    tail -n 40 "$work/sim.log"
fi
exit $fail
