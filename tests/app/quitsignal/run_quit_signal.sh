#!/bin/sh
# A signal ends the real program as closing its window does. The program runs
# in a real X window (an Xvfb server of its own) with a simulated serial
# device, whose port it holds open (a lock file in the system's lock folder),
# and a simulated bus interface, for whose units it copies its built-in
# firmware file into a private folder of the temporary folder. Once the
# probe has changed the theme on the settings page, the program gets SIGNAL:
# it must then end with 0 through its quit, the theme must be in the settings
# file, and neither the port's lock file nor the private folder may be left.
# Usage: run_quit_signal.sh PROGRAM VURAVISIM KXBUSSIM PROBE.qml REGISTERS.json SIGNAL
program=$1
simulator=$2
bus_simulator=$3
probe=$4
table=$5
signal=$6
work=$(mktemp -d)
. "$(dirname "$0")/../startup/probe_common.sh"
bus=
run=
held_lock=
cleanup() {
    [ -n "$run" ] && [ -s "$work/pid" ] && kill -KILL "$(cat "$work/pid")" 2>/dev/null
    [ -n "$sim" ] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    [ -n "$bus" ] && kill -TERM "$bus" 2>/dev/null && wait "$bus" 2>/dev/null
    # A lock that a failed run left would outlive the test: its name is ours.
    [ -n "$held_lock" ] && rm -f "$held_lock"
    rm -rf "$work"
}
trap cleanup EXIT

# Where the serial port library puts a port's lock: the first of its folders
# that can take it, the port's path in the name with "_" for "/".
lock_name="LCK..$(echo "$work/tty" | tr / _)"
lock_file() {
    for dir in /var/lock /etc/locks /var/spool/locks /var/spool/uucp /tmp /var/tmp \
        /var/lock/lockdev /run/lock; do
        [ -e "$dir/$lock_name" ] && { echo "$dir/$lock_name"; return 0; }
    done
    return 1
}
private_folder() {
    for dir in "$work/tmp"/kxbusupdater-*; do
        [ -e "$dir" ] && { echo "$dir"; return 0; }
    done
    return 1
}
# Waits for COMMAND to succeed while the program runs.
wait_until() {
    while ! "$@" >/dev/null; do
        kill -0 "$run" 2>/dev/null || return 1
        sleep 0.1
    done
}

"$bus_simulator" --link "$work/bus" >"$work/bus.log" 2>&1 &
bus=$!
WAIT_FOR="$work/bus" start_simulator "$simulator" --registers "$table" || exit 1
fresh_settings light
settings="$work/config/Tamselo Energy/Tamselo Connect.conf"
mkdir -p "$work/tmp"
# The program's pid, for the signal.
cat >"$work/program.sh" <<EOF
#!/bin/sh
echo \$\$ >"$work/pid"
exec "$program" "\$@"
EOF
chmod +x "$work/program.sh"

: >"$work/run.log"
TMPDIR="$work/tmp" PROBE_TIMEOUT=90 launch_program "$work/run.log" "$probe" \
    "$work/tty:$work/bus=jd3" "$work/program.sh" &
run=$!
wait_until grep -q "PROBE CHANGED" "$work/run.log" || abort_run "the probe did not change the theme"
wait_until lock_file || abort_run "no lock file $lock_name of the serial port"
held_lock=$(lock_file)
wait_until private_folder || abort_run "no private folder kxbusupdater-* in the temporary folder"
held_folder=$(private_folder)
kill -"$signal" "$(cat "$work/pid")"
wait "$run"
code=$?
run=
cat "$work/run.log"
check_probe_log "$work/run.log" $code 1
if ! grep -qx "themeMode=2" "$settings"; then
    echo "FAIL: the theme chosen before SIG$signal is not in the settings file"
    cat "$settings"
    fail=1
fi
if [ -e "$held_lock" ]; then
    echo "FAIL: the lock file $held_lock was left"
    fail=1
fi
if [ -e "$held_folder" ]; then
    echo "FAIL: the private folder $held_folder was left"
    fail=1
fi
if [ $fail -ne 0 ]; then
    echo "--- simulators"
    tail -n 20 "$work/sim.log" "$work/bus.log"
fi
exit $fail
