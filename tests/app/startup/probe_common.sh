# Sourced by the scripts that run the real program with a probe and a
# simulated serial device; they set $work (a temporary folder) first.
#   start_simulator SIMULATOR ARGS...   the simulator on $work/tty, its pid in
#                                       $sim (stopped by the trap), log in
#                                       $work/sim.log; returns 1 without a port
#   run_probe PROGRAM PROBE.qml         the program under xvfb-run with the
#                                       probe; sets $fail to 1 on a failed
#                                       probe, a hang or any QML warning
#   register_id NAME                    a register's id in $dictionary, as
#                                       the write log spells it (0x, a-f)
#   check_writes EXPECTED GOT           sets $fail to 1 unless the write
#                                       log's lines GOT are EXPECTED
sim=
cleanup() {
    [ -n "$sim" ] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits for the port and for every further path named by WAIT_FOR.
start_simulator() {
    simulator=$1
    shift
    "$simulator" "$@" --link "$work/tty" >"$work/sim.log" 2>&1 &
    sim=$!
    i=0
    while [ $i -lt 100 ]; do
        ready=1
        for path in "$work/tty" $WAIT_FOR; do
            [ -e "$path" ] || ready=0
        done
        [ $ready -eq 1 ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    cat "$work/sim.log"
    echo "FAIL: the simulator made no port"
    return 1
}

run_probe() {
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE=$2 \
        timeout "${PROBE_TIMEOUT:-120}" xvfb-run -a -s "-screen 0 1280x800x24" "$1" \
        >"$work/out.log" 2>&1
    code=$?
    cat "$work/out.log"
    fail=0
    if [ $code -ne 0 ]; then
        echo "FAIL: program exited with $code"
        fail=1
    fi
    if ! grep -q "PROBE DONE" "$work/out.log"; then
        echo "FAIL: the probe did not finish"
        fail=1
    fi
    if grep -E '\.qml:[0-9]+' "$work/out.log" | grep -v 'PROBE'; then
        echo "FAIL: QML warnings above"
        fail=1
    fi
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
