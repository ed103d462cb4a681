#!/bin/sh
# The Trends tab in the real program, in a real X window (an Xvfb server of its own), over the
# serial simulator's stored trends, which hold a reboot, so a gap:
#   solar   a solar charger with three trackers
#   source  a battery monitor set to measure a source, whose current the
#           export turns in sign
# The probe writes the graph view's export beside the manager's series;
# check_graph_csv.py compares them. Fails on the probe's failure, a hang, a
# QML warning or a wrong export. With TC_SHOTS_DIR set the probe saves
# pictures in the light and the dark theme.
# Usage: run_trends_app.sh PROGRAM SIMULATOR PROBE.qml SIM_DIR PYTHON CHECK.py MODE
program=$1
simulator=$2
probe=$3
simdir=$4
python=$5
check=$6
mode=$7
work=$(mktemp -d)
. "$(dirname "$0")/../startup/probe_common.sh"

case $mode in
solar) table=$simdir/registers-solar-charger.json setup= ;;
source) table=$simdir/registers-battery-monitor.json setup="set KX_REG_ZCM_MONITOR_MODE -1" ;;
*) abort_run "unknown mode $mode" ;;
esac

themes=1
[ -n "$TC_SHOTS_DIR" ] && themes="1 2"
for theme in $themes; do
    rm -rf "$work/tty" "$work/control" "$work/config" "$work/data" "$work/cache" "$work"/graph.*
    WAIT_FOR="$work/control" start_simulator "$simulator" --registers "$table" \
        --control "$work/control" || abort_run "the simulator made no port"
    # The device powers up again: its stored trends get a gap there.
    echo "trend reboot 0" >"$work/control"
    [ -n "$setup" ] && echo "$setup" >"$work/control"
    tag="$mode-$([ "$theme" = 1 ] && echo light || echo dark)"
    sed -e "s|@WORK@|$work|" -e "s|@SHOTS@|$TC_SHOTS_DIR|" -e "s|@TAG@|$tag|" -e "s|@THEME@|$theme|" \
        "$probe" >"$work/probe.qml"
    log="$work/run-$tag.log"
    : >"$log"
    PROBE_TIMEOUT=150 launch_program "$log" "$work/probe.qml" "$work/tty" "$program"
    check_probe_log "$log" $?
    [ $fail -eq 0 ] || abort_run "the $tag run failed"
    "$python" "$check" "$work/graph.csv" "$work/graph.json" "$mode" || abort_run "the export is wrong"
    kill -TERM "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
    sim=
done
echo PASS
