# Sourced by the scripts that run the real program with a probe; they set
# $work (a temporary folder) first.
#   start_simulator SIMULATOR ARGS...   the simulator on $work/tty, its pid in
#                                       $sim (stopped by the trap), log in
#                                       $work/sim.log; returns 1 without a port
#   start_other_simulator SIMULATOR ARGS...
#                                       the same for a second device, on
#                                       $work/ttyB, pid in $other_sim, log in
#                                       $work/other-sim.log
#   launch_program LOG PROBE.qml PORTS PROGRAM [WRAPPER...]
#                                       the program on an X server of its own
#                                       (tests/app/with-xvfb.sh; itself run
#                                       by WRAPPER, when given) with the probe,
#                                       the serial ports PORTS and its folders
#                                       below $work, bounded by $PROBE_TIMEOUT
#                                       (s, default 120); output added to LOG.
#                                       Variables set before the call reach
#                                       the program. A crash adds its stacks
#                                       (see crash_stacks). It draws with Qt
#                                       Quick's software renderer unless
#                                       PROBE_RENDERER=opengl or TC_SHOTS_DIR
#                                       is set (see below). With
#                                       PROBE_WINDOW_MANAGER=openbox the
#                                       window is framed and placed by
#                                       openbox (tests/app/with-openbox.sh).
#   run_offscreen PROGRAM               the program on the test's platform in
#                                       $work, bounded to 60 s; its log, with
#                                       a crash's stacks, in $work/out.log and
#                                       on standard output; exits 1 unless it
#                                       ended with 0. Variables set before the
#                                       call reach the program.
#   in_work COMMAND...                  COMMAND run in $work, where a crash
#                                       leaves its core
#   crash_stacks LOG PROGRAM            the stacks of every thread of a
#                                       program that left a core in $work,
#                                       added to LOG (needs gdb)
#   check_probe_log LOG CODE [RUNS]     sets $fail to 1 when CODE is not 0,
#                                       when the probe did not finish (RUNS
#                                       times exactly, when given) or on any
#                                       QML warning
#   run_probe PROGRAM PROBE.qml         one run with the simulator's port,
#                                       output in $work/out.log, checked
#   abort_run REASON                    the ends of $work's run and simulator
#                                       logs, then REASON as the failure;
#                                       exits 1
#   fresh_settings THEME                empty settings, data and cache folders
#                                       below $work, the settings naming the
#                                       theme (light or dark)
#   register_id NAME                    a register's id in $dictionary, as
#                                       the write log spells it (0x, a-f)
#   check_writes EXPECTED GOT           sets $fail to 1 unless the write
#                                       log's lines GOT are EXPECTED
#   themed_restore_runs TIMEOUT TABLE [SIMULATOR ARGS...]
#                                       one run of $program with $probe per
#                                       theme (light; dark too with
#                                       TC_SHOTS_DIR), each beside a fresh
#                                       $simulator on TABLE that logs its
#                                       writes, from fresh settings, bounded
#                                       by TIMEOUT s; the probe's @SHOTS_DIR@,
#                                       @THEME@, @FILE@ ($probe_file) and
#                                       @MODE@ ($probe_mode)
#                                       filled in; output in $work/out.log,
#                                       shown and checked (check_probe_log);
#                                       the last run's write log in $writes;
#                                       the program gets the ports
#                                       RESTORE_PORTS (default $work/tty).
#                                       With REPLUG_ON set the simulator's
#                                       closed line waits for the probe: it
#                                       opens again once the program's log
#                                       holds that text (the probe's step
#                                       taken), never after a fixed time
#   wait_for_run_line TEXT              waits until $work/run.log holds TEXT;
#                                       1 when the program ($run) ends first
# A script with more to stop defines its own cleanup after sourcing this.
# Made absolute here: the program is started from $work.
with_xvfb=$(cd "$(dirname "$0")/.." && pwd)/with-xvfb.sh
with_openbox=$(cd "$(dirname "$0")/.." && pwd)/with-openbox.sh
sim=
other_sim=
cleanup() {
    for pid in $sim $other_sim; do
        kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# SIMULATOR ARGS on LINK, logging to LOG, its pid in $started; waits for the
# port and for every further path named by WAIT_FOR.
launch_simulator() {
    launch_link=$1
    launch_sim_log=$2
    shift 2
    "$@" --link "$launch_link" >"$launch_sim_log" 2>&1 &
    started=$!
    i=0
    while [ $i -lt 100 ]; do
        ready=1
        for path in "$launch_link" $WAIT_FOR; do
            [ -e "$path" ] || ready=0
        done
        [ $ready -eq 1 ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    cat "$launch_sim_log"
    echo "FAIL: the simulator made no port"
    return 1
}

start_simulator() {
    simulator=$1
    shift
    launch_simulator "$work/tty" "$work/sim.log" "$simulator" "$@"
    launched=$?
    sim=$started
    return $launched
}

# A second simulated device beside the first, on $work/ttyB, its pid in
# $other_sim (stopped by the trap), log in $work/other-sim.log.
start_other_simulator() {
    launch_simulator "$work/ttyB" "$work/other-sim.log" "$@"
    launched=$?
    other_sim=$started
    return $launched
}

# A crash that happens once in a hundred loaded runs cannot be found again
# on demand: the run that has it must show where.
in_work() {
    (
        cd "$work" || exit 1
        ulimit -c unlimited 2>/dev/null
        exec "$@"
    )
}

crash_stacks() {
    [ -f "$work/core" ] || return 0
    if command -v gdb >/dev/null; then
        echo "--- the stacks of the crash" >>"$1"
        gdb -q -batch -ex "thread apply all bt 40" "$2" "$work/core" \
            2>&1 | grep -v '^warning:' >>"$1"
    fi
    rm -f "$work/core"
}

run_offscreen() {
    in_work timeout 60 "$1" >"$work/out.log" 2>&1
    code=$?
    crash_stacks "$work/out.log" "$1"
    cat "$work/out.log"
    if [ $code -ne 0 ]; then
        echo "FAIL: program exited with $code"
        exit 1
    fi
}

# Most window runs draw with Qt Quick's software renderer, which repaints only
# what changed. Through OpenGL on the X server's software rasteriser each frame
# of an animation is drawn whole, and as often as the rasteriser can, since the
# server has no vertical sync: about three quarters of such a run's CPU, for
# nothing that the run checks. The runs that follow the OpenGL road a user's
# machine takes (the device list and page, the libraries mapped, the web view)
# set PROBE_RENDERER=opengl, which leaves the choice to Qt. So do the runs that
# take pictures (TC_SHOTS_DIR): the software renderer draws no shader, and a
# Material dialog's box, drawn with its shadow through one, would be missing
# from them, its text left over the page.
launch_program() {
    launch_log=$1
    launch_probe=$2
    launch_ports=$3
    launch_program=$4
    shift 4
    case ${PROBE_RENDERER:-${TC_SHOTS_DIR:+opengl}} in
    opengl) launch_backend= ;;
    *) launch_backend=software ;;
    esac
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND="$launch_backend" TAMSELO_EXTRA_SERIAL_PORTS="$launch_ports" \
        TAMSELO_QML_PROBE="$launch_probe" in_work timeout "${PROBE_TIMEOUT:-120}" "$@" \
        "$with_xvfb" ${PROBE_WINDOW_MANAGER:+"$with_openbox"} "$launch_program" >>"$launch_log" 2>&1
    launch_code=$?
    crash_stacks "$launch_log" "$launch_program"
    return $launch_code
}

check_probe_log() {
    fail=0
    if [ "$2" -ne 0 ]; then
        echo "FAIL: program exited with $2"
        fail=1
    fi
    finished=$(grep -c "PROBE DONE" "$1")
    if [ -n "$3" ] && [ "$finished" -ne "$3" ] || [ "$finished" -eq 0 ]; then
        echo "FAIL: the probe did not finish"
        fail=1
    fi
    warnings=$(grep -E '\.qml:[0-9]+' "$1" | grep -v 'PROBE')
    if [ -n "$warnings" ]; then
        echo "$warnings"
        echo "FAIL: QML warnings above"
        fail=1
    fi
}

run_probe() {
    : >"$work/out.log"
    launch_program "$work/out.log" "$2" "$work/tty" "$1"
    code=$?
    cat "$work/out.log"
    check_probe_log "$work/out.log" $code
}

abort_run() {
    for f in "$work"/run*.log "$work/sim.log"; do
        [ -f "$f" ] && { echo "--- $f"; tail -n 80 "$f"; }
    done
    echo "FAIL: $*"
    exit 1
}

fresh_settings() {
    rm -rf "$work/config" "$work/data" "$work/cache"
    mkdir -p "$work/config/Tamselo Energy"
    mode=1
    [ "$1" = dark ] && mode=2
    printf '[General]\nthemeMode=%s\n' $mode >"$work/config/Tamselo Energy/Tamselo Connect.conf"
}

register_id() {
    grep -B1 "\"name\": \"$1\"" "$dictionary" | sed -n 's/.*"id": "\(0x[0-9A-Fa-f]*\)".*/\1/p' |
        tr 'A-F' 'a-f' | sed 's/^0X/0x/'
}

check_writes() {
    expected=$(echo "$1" | tr 'A-F' 'a-f' | sed 's/^0X/0x/')
    got=$(echo "$2" | tr 'A-F' 'a-f' | sed 's/^0X/0x/')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: the device received other writes"
        echo "--- expected"
        echo "$expected"
        echo "--- received"
        echo "$got"
        fail=1
    fi
}

themed_restore_runs() {
    restore_timeout=$1
    restore_table=$2
    shift 2
    restore_shots=${TC_SHOTS_DIR:-}
    themes=light
    if [ -n "$restore_shots" ]; then
        mkdir -p "$restore_shots"
        themes="light dark"
    fi
    code=0
    : >"$work/out.log"
    for theme in $themes; do
        rm -f "$work/writes.log"
        if [ -n "${REPLUG_ON:-}" ]; then
            WAIT_FOR="$work/control" start_simulator "$simulator" --registers "$restore_table" \
                --write-log "$work/writes.log" --control "$work/control" --replug-on-command \
                "$@" || exit 1
        else
            start_simulator "$simulator" --registers "$restore_table" \
                --write-log "$work/writes.log" "$@" || exit 1
        fi
        fresh_settings $theme
        # The probe saves its files beside itself.
        sed -e "s|@SHOTS_DIR@|$restore_shots|" -e "s|@THEME@|$theme|" \
            -e "s|@FILE@|${probe_file:-}|" -e "s|@MODE@|${probe_mode:-}|" "$probe" >"$work/probe.qml"
        : >"$work/run.log"
        PROBE_TIMEOUT=$restore_timeout launch_program "$work/run.log" "$work/probe.qml" \
            "${RESTORE_PORTS:-$work/tty}" "$program" &
        run=$!
        [ -n "${REPLUG_ON:-}" ] && wait_for_run_line "$REPLUG_ON" && echo replug >"$work/control"
        wait "$run"
        status=$?
        [ $status -ne 0 ] && code=$status
        cat "$work/run.log" >>"$work/out.log"
        kill -TERM "$sim" && wait "$sim"
        sim=
        writes=$(cat "$work/writes.log" 2>/dev/null)
    done
    cat "$work/out.log"
    check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
}

# Waits for a line of the running program's log ($work/run.log, the program's
# pid in $run); fails when the program ends first.
wait_for_run_line() {
    while ! grep -q "$1" "$work/run.log"; do
        kill -0 "$run" 2>/dev/null || return 1
        sleep 0.1
    done
}
