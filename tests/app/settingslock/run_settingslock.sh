#!/bin/sh
# The settings lock end to end in the real program, on one simulated device
# that keeps running across two starts of the program on the same product
# store and keychain (the script runs on a session bus of its own):
# 1. "Add lock" sends one 8-byte Key write and the device confirms the lock;
# 2. the device locks again; a new start opens it with the remembered
#    password; the password is then changed on the device, which the program
#    reports; the lock is removed over the cable, which the program reports.
# Afterwards neither password appears in the product store, the settings,
# the event log, the exported support log or the program's output.
# Usage: run_settingslock.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json PYTHON
program=$1
simulator=$2
probe=$3
table=$4
python=$5
first=12345678
second=87654321
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
# The lock's device id starts at "HQ" in the serial.
sed 's/"serialNumber": "[^"]*"/"serialNumber": "HQ2231K7QXM"/' "$table" >"$work/device.json" || exit 1

"$simulator" --registers "$work/device.json" --settings-lock --interval 0 --link "$work/tty" \
    --control "$work/control" --write-log "$work/writes.log" >"$work/sim.log" 2>&1 &
sim=$!
app=
cleanup() {
    [ -n "$app" ] && kill -KILL $app 2>/dev/null
    kill -TERM $sim 2>/dev/null
    wait $sim 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    for f in "$work"/run*.log "$work/sim.log"; do
        [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
    done
    echo "FAIL: $*"
    exit 1
}
waitfor() { # FILE TEXT TENTHS
    i=0
    while ! grep -qF "$2" "$1" 2>/dev/null && [ $i -lt "$3" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    grep -qF "$2" "$1" 2>/dev/null
}
i=0
while { [ ! -e "$work/tty" ] || [ ! -p "$work/control" ]; } && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -e "$work/tty" ] && [ -p "$work/control" ] || fail "the simulator made no port"

run() { # LOG
    TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE=$probe timeout 120 \
        "$program" >"$1" 2>&1 &
    app=$!
}

run "$work/run1.log"
wait $app
code=$?
app=
[ $code -eq 0 ] || fail "first start exited with $code"
grep -qF "PROBE LOCKED" "$work/run1.log" || fail "the lock was not confirmed"
keys=$(grep -ci '^0x01A0 ' "$work/writes.log")
[ "$keys" -eq 1 ] || fail "$keys Key writes instead of one"
# The password little-endian, then four bytes of time.
grep -qiE '^0x01A0 4e61bc00[0-9a-f]{8}$' "$work/writes.log" || fail "Key write: $(grep -i '^0x01A0' "$work/writes.log")"

# The unlock lapses while no program runs.
echo "lockkey $first" >"$work/control"

run "$work/run2.log"
waitfor "$work/run2.log" "PROBE UNLOCKED" 900 || fail "the remembered password did not open the device"
echo "lockkey $second" >"$work/control"
wait $app
code=$?
app=
[ $code -eq 0 ] || fail "second start exited with $code"
grep -qF "PROBE CHANGE DETECTED" "$work/run2.log" || fail "the password change was not reported"
grep -qF "PROBE REMOVED" "$work/run2.log" || fail "the removal was not reported"

support=$(sed -n 's/.*PROBE SUPPORT LOG file:\/\///p' "$work/run2.log" | head -n 1)
[ -f "$support" ] || fail "no support log at '$support'"
"$python" -c 'import sys, zlib; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(zlib.decompress(d[4:]))' \
    "$support" >"$work/support.txt" || fail "the support log does not decompress"
rm -f "$support"
# What is searched must be there: the store's PIN table, the event log's
# hidden Key writes, the support log's lines.
grep -rqa knowProductsPinTable "$XDG_DATA_HOME" || fail "no product store under $XDG_DATA_HOME"
grep -rqa 'SettingsLock/Key' "$XDG_DATA_HOME" || fail "no event log of the Key writes"
grep -qa 'STLK' "$work/support.txt" || fail "the support log has no lock lines"
for pw in $first $second; do
    found=$(grep -rla "$pw" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$work/support.txt" \
        "$work/run1.log" "$work/run2.log")
    [ -z "$found" ] || fail "a password appears in: $found"
done
echo "settings lock end to end: all checks passed"
exit 0
