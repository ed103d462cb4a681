#!/usr/bin/env bash
# idle_files.sh [--seconds=N] PROGRAM [PROGRAM...]
# The file calls of the idle program (the device list, no device) beside the
# bare Qt Quick Controls application spinning the device list's scan
# indicator (bare_quick_app --spinner), counted by strace (every thread, the
# calls that name a file) over N seconds (default 60) from 10 s after the
# start; for the program also those on its preferences file and its three
# fallback names. Several programs (say main's build and a branch's) run side
# by side, each with fresh folders. The bare application comes from the
# first program's build tree. QT_QPA_PLATFORM defaults to offscreen.
set -euo pipefail
seconds=60
while [[ ${1:-} == --* ]]; do
    case $1 in
    --seconds=*) seconds=${1#--seconds=} ;;
    *) break ;;
    esac
    shift
done
[ $# -ge 1 ] || { sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 2; }
build=$(cd "$(dirname "$1")/../.." && pwd)
bare=$build/bench/bare_quick_app
for f in "$bare" "$@"; do
    [ -x "$f" ] || { echo "$f is not built" >&2; exit 2; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

programs=("$bare" "$@")
for i in "${!programs[@]}"; do
    home=$work/$i
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/tmp"
    args=()
    [ "$i" -eq 0 ] && args=(--spinner)
    XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        TMPDIR=$home/tmp XDG_RUNTIME_DIR= "${programs[$i]}" "${args[@]}" >"$home/out.log" 2>&1 &
    pids+=($!)
done
sleep 10
tracers=()
for i in "${!programs[@]}"; do
    kill -0 "${pids[$i]}" 2>/dev/null || { echo "${programs[$i]} exited" >&2; exit 1; }
    timeout -s INT "$seconds" strace -f -qq -e trace=%file -o "$work/$i.calls" -p "${pids[$i]}" &
    tracers+=($!)
done
wait "${tracers[@]}" || true
calls() { grep -vc -e '+++' -e '---' "$1" || true; }
bare_calls=$(calls "$work/0.calls")
rate() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'; }
echo "idle file calls in $seconds s: the bare window spinning the indicator $bare_calls ($(rate "$bare_calls") a second)"
for ((i = 1; i < ${#programs[@]}; i++)); do
    total=$(calls "$work/$i.calls")
    prefs=$(grep -c -e 'Tamselo Connect\.conf' -e 'Tamselo Energy\.conf' "$work/$i.calls" || true)
    ratio=$(awk -v n="$total" -v b="$bare_calls" 'BEGIN { printf "%.2f", (b > 0 ? n / b : 0) }')
    echo "${programs[$i]}: $total ($(rate "$total") a second, x$ratio the bare window; x0 when it made none)," \
        "$prefs on the preferences file and its fallbacks ($(rate "$prefs") a second)"
done
