#!/usr/bin/env bash
# page_serial_update.sh [--size=BYTES] [--runs=N] [--one-cpu] BUILD_DIR
# A serial firmware update through the real program's update page, beside
# bench_hub_update's update of the same file through the hub alone. The
# simulator paces its bytes at the wire's speed in both, and both program at
# 115200 baud as the program does. The page's time runs from the press of
# Update to the page's end (the device back with its new version); the
# hub's from the start request to the updater's result. The page should add
# nothing a user could notice: a ratio near 1.
# BYTES of firmware (default 32768, the hub benchmark's own file size); N
# runs of each (default 1), the median taken. --one-cpu runs the program on
# the first CPU it may use, as in a small virtual machine, where the global
# thread pool has one thread.
# QT_QPA_PLATFORM defaults to offscreen.
set -euo pipefail
size=32768
runs=1
pin=()
while [[ ${1:-} == --* ]]; do
    case $1 in
    --size=*) size=${1#--size=} ;;
    --runs=*) runs=${1#--runs=} ;;
    --one-cpu) pin=(taskset -c "$(taskset -cp $$ | sed -n 's/.*: *\([0-9]*\).*/\1/p')") ;;
    *) sed -n '2,14s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
    shift
done
[ $# -eq 1 ] || { sed -n '2,14s/^# \{0,1\}//p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$build/src/app/TamseloConnect
sim=$build/tests/sim/vuravisim
hub=$build/bench/bench_hub_update
probe=$source_dir/tests/app/firmwareupdate/probe_firmwareupdate.qml
table=$source_dir/tests/sim/registers-solar-charger.json
make_dup=$source_dir/tests/transport/dupfile/make_dup.py
for f in "$program" "$sim" "$hub"; do
    [ -x "$f" ] || { echo "$f is not built" >&2; exit 2; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
simpid=
cleanup() {
    [ -n "$simpid" ] && kill -TERM "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    for f in "$work"/page.log "$work"/sim.log "$work"/hub.log; do
        [ -f "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
    done
    echo "page_serial_update: $*" >&2
    exit 1
}

# The solar charger's own kind of file, with the version the simulator then
# runs; the same file goes to the hub benchmark.
python3 "$make_dup" -o "$work/fw.dup" --size "$size" --block 64 --content 1 \
    --firmware-id 0x4164 --kxregs >/dev/null || fail "no firmware file"

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

page_ms=()
for run in $(seq "$runs"); do
    rm -rf "$work/home" "$work/tty"
    mkdir -p "$work/home/config" "$work/home/data" "$work/home/cache"
    "$sim" --registers "$table" --interval 0 --no-async --pace --link "$work/tty" --new-firmware 0x0164 \
        >"$work/sim.log" 2>&1 &
    simpid=$!
    for _ in $(seq 100); do [ -e "$work/tty" ] && break; sleep 0.1; done
    [ -e "$work/tty" ] || fail "the simulator made no port"
    sed -e "s|@DUPFILE@|$work/fw.dup|" -e "s|@SHOTS@||" -e "s|@TAG@|bench|" -e "s|@PID@|0xA053|" \
        -e "s|@THEME@|1|" -e "s|@NO_PROGRESS_MS@|90000|" "$probe" >"$work/probe.qml"
    XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
        XDG_CACHE_HOME=$work/home/cache TAMSELO_EXTRA_SERIAL_PORTS=$work/tty \
        TAMSELO_QML_PROBE=$work/probe.qml timeout 600 "${pin[@]}" "$program" >"$work/page.log" 2>&1 ||
        fail "the program exited with $?"
    grep -qF "PROBE RESULT success" "$work/page.log" || fail "the page did not update (run $run)"
    ms=$(sed -n 's/.*PROBE UPDATE_MS \([0-9.]*\).*/\1/p' "$work/page.log" | tail -n 1)
    [ -n "$ms" ] || fail "no update time (run $run)"
    page_ms+=("$ms")
    kill -TERM "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null || true
    simpid=
done

"$hub" --dup="$work/fw.dup" --benchmark_filter='BM_HubSerialUpdate/fast:1' \
    --benchmark_repetitions="$runs" --benchmark_out="$work/hub.json" \
    --benchmark_out_format=json >"$work/hub.log" 2>&1 || fail "the hub benchmark failed"
hub_s=$(python3 - "$work/hub.json" <<'EOF'
import json, statistics, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("run_type") == "iteration" and not b.get("error_occurred")]
if runs:
    print(statistics.median(b["real_time"] for b in runs))
EOF
)
[ -n "$hub_s" ] || fail "no hub figure"

page_s=$(printf '%s\n' "${page_ms[@]}" | median | awk '{printf "%.2f", $1 / 1000}')
printf '%d bytes of firmware at 115200 baud, paced, median of %d%s:\n' "$size" "$runs" \
    "${pin[*]:+, the program on CPU ${pin[2]}}"
printf '  through the update page %8.2f s\n' "$page_s"
printf '  through the hub alone   %8.2f s\n' "$hub_s"
awk -v p="$page_s" -v h="$hub_s" 'BEGIN {printf "  x%.2f\n", p / h}'
