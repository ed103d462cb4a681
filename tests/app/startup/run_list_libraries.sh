#!/bin/sh
# The real program in a real X window with a simulated serial charger: once
# the list shows the charger's row with its values, the program must have
# mapped none of the libraries named (each a pattern of /proc/PID/maps). The
# probe logs "PROBE LIST SHOWN" there and waits for "$work/maps-read", which
# this script writes once it has read the program's maps. Fails on the
# probe's failure, a hang, any QML warning or a library named.
# Usage: run_list_libraries.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json LIBRARY...
program=$1
simulator=$2
probe=$3
table=$4
shift 4
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

# The window run's own process: the program started on its X server, with this
# probe.
program_pid() {
    exe=$(readlink -f "$program")
    for dir in /proc/[0-9]*; do
        [ "$(readlink "$dir/exe" 2>/dev/null)" = "$exe" ] || continue
        tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qx "TAMSELO_QML_PROBE=$work/probe.qml" &&
            echo "${dir#/proc/}" && return 0
    done
    return 1
}

start_simulator "$simulator" --registers "$table" || exit 1
fresh_settings light
sed -e "s|@WORK@|$work|" "$probe" >"$work/probe.qml"
: >"$work/run.log"
# The probe reads the script's answer as a local file.
QML_XHR_ALLOW_FILE_READ=1 launch_program "$work/run.log" "$work/probe.qml" "$work/tty" "$program" &
run=$!
while ! grep -q "PROBE LIST SHOWN" "$work/run.log"; do
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
done
if grep -q "PROBE LIST SHOWN" "$work/run.log"; then
    pid=$(program_pid) || abort_run "the program's process was not found"
    cp "/proc/$pid/maps" "$work/maps" || abort_run "the program's maps could not be read"
    echo read >"$work/maps-read"
fi
wait "$run"
code=$?
cat "$work/run.log"
check_probe_log "$work/run.log" $code 1
if [ -f "$work/maps" ]; then
    for library in "$@"; do
        if grep -q "$library" "$work/maps"; then
            grep "$library" "$work/maps" | awk '{print $6}' | sort -u
            echo "FAIL: $library is mapped while the device list shows"
            fail=1
        fi
    done
    echo "$(awk '$6 ~ /\.so/ {print $6}' "$work/maps" | sort -u | wc -l) shared objects mapped"
fi
exit $fail
