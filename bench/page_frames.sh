#!/bin/sh
# page_frames.sh [--seconds=N] BUILD_DIR   (PAGE_FRAMES_PROGRAM: another build's program)
# Frames a second and share of a core of the simulated solar charger's open
# page in the real program, in a window of its own X server drawn through
# OpenGL on the server's software rasteriser, while the charger's values
# change (the panel's power, voltage and current set anew each second, as a
# running charger's readings come), beside the same page with its values
# still. Counted over N seconds (default 10) from 3 s after the page has read
# its settings.
seconds=10
case ${1:-} in --seconds=*) seconds=${1#--seconds=}; shift ;; esac
build=$(cd "${1:?BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
program=${PAGE_FRAMES_PROGRAM:-$build/src/app/TamseloConnect}
simulator=$build/tests/sim/vuravisim
table=$here/../tests/sim/registers-solar-charger.json
work=$(mktemp -d)
. "$here/../tests/app/startup/probe_common.sh"
with_xvfb=$(cd "$here/../tests/app" && pwd)/with-xvfb.sh
PROBE_RENDERER=opengl
export PROBE_RENDERER
sed -e "s|@SECONDS@|$seconds|" "$here/page_frames_probe.qml" >"$work/probe.qml"

# Runs the page once beside a simulator started with ARGS; prints its
# frames and the share of a core.
measure() {
    WAIT_FOR="$work/control" start_simulator "$simulator" --registers "$table" \
        --control "$work/control" || exit 1
    exec 9>"$work/control"
    changer=
    if [ "$1" = changing ]; then
        (
            i=0
            while :; do
                i=$((i + 1))
                echo "set KX_REG_DC_INPUT_POWER $((280 + (i * 37) % 90))"
                echo "set KX_REG_DC_INPUT_VOLTAGE 6$((i % 10)).$((i * 3 % 10))"
                echo "set KX_REG_DC_CHANNEL1_CURRENT 4.$((i * 7 % 10))"
                sleep 1
            done
        ) >&9 &
        changer=$!
    fi
    fresh_settings light
    : >"$work/run.log"
    launch_program "$work/run.log" "$work/probe.qml" "$work/tty" "$program" &
    run=$!
    wait_for_run_line "PROBE MEASURE" || { cat "$work/run.log"; echo "the page did not open"; exit 1; }
    # The program of this run (other runs may have one beside it).
    pid=
    for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "TAMSELO_QML_PROBE=$work/probe.qml" &&
            [ "$(readlink "$p/exe")" = "$program" ] && pid=${p#/proc/}
    done
    [ -n "$pid" ] || { echo "the program's process was not found"; exit 1; }
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    wait_for_run_line "PROBE FRAMES" || { cat "$work/run.log"; echo "no frame count"; exit 1; }
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$before")
    wait $run
    frames=$(sed -n 's/.*PROBE FRAMES \([0-9]*\).*/\1/p' "$work/run.log")
    [ -n "$changer" ] && kill "$changer" 2>/dev/null
    exec 9>&-
    kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    sim=
    ticks=$(getconf CLK_TCK)
    awk -v f="$frames" -v s="$seconds" -v c="$((after - before))" -v t="$ticks" \
        'BEGIN { printf "%.1f frames a second, %.1f %% of a core", f / s, 100 * c / t / s }'
}
changing=$(measure changing)
still=$(measure still)
echo "the solar charger's page, values changing: $changing; values still: $still"
