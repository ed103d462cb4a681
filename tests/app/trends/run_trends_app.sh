#!/bin/sh
# The Trends tab in the real program, in a real X window (xvfb-run), over the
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
sim=
cleanup() {
    [ -n "$sim" ] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    for f in "$work"/run*.log "$work/sim.log"; do
        [ -f "$f" ] && { echo "--- $f"; tail -n 80 "$f"; }
    done
    echo "FAIL: $*"
    exit 1
}

case $mode in
solar) table=$simdir/registers-solar-charger.json setup= ;;
source) table=$simdir/registers-battery-monitor.json setup="set KX_REG_ZCM_MONITOR_MODE -1" ;;
*) fail "unknown mode $mode" ;;
esac

themes=1
[ -n "$TC_SHOTS_DIR" ] && themes="1 2"
for theme in $themes; do
    rm -rf "$work/tty" "$work/control" "$work/config" "$work/data" "$work/cache" "$work"/graph.*
    "$simulator" --registers "$table" --link "$work/tty" --control "$work/control" >"$work/sim.log" 2>&1 &
    sim=$!
    i=0
    while { [ ! -e "$work/tty" ] || [ ! -p "$work/control" ]; } && [ $i -lt 100 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    [ -e "$work/tty" ] && [ -p "$work/control" ] || fail "the simulator made no port"
    # The device powers up again: its stored trends get a gap there.
    echo "trend reboot 0" >"$work/control"
    [ -n "$setup" ] && echo "$setup" >"$work/control"
    tag="$mode-$([ "$theme" = 1 ] && echo light || echo dark)"
    sed -e "s|@WORK@|$work|" -e "s|@SHOTS@|$TC_SHOTS_DIR|" -e "s|@TAG@|$tag|" -e "s|@THEME@|$theme|" \
        "$probe" >"$work/probe.qml"
    log="$work/run-$tag.log"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE="$work/probe.qml" \
        timeout 150 xvfb-run -a -s "-screen 0 1280x800x24" "$program" >"$log" 2>&1
    code=$?
    [ $code -eq 0 ] || fail "the program exited with $code"
    grep -q "PROBE DONE" "$log" || fail "the probe did not finish"
    if grep -E '\.qml:[0-9]+' "$log" | grep -v 'PROBE'; then
        fail "QML warnings above"
    fi
    "$python" "$check" "$work/graph.csv" "$work/graph.json" "$mode" || fail "the export is wrong"
    kill -TERM "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
    sim=
done
echo PASS
