#!/usr/bin/env bash
# idle_serial.sh [--minutes=N] [--interval=S] [--smaps=DIR] PROGRAM [PROGRAM...]
# The idle cost of the program with one simulated serial solar charger
# attached, beside the bare Qt Quick Controls application: share of one core
# and memory (resident, proportional and private dirty, the last two from
# /proc/PID/smaps_rollup), sampled each minute from 10 s after the start,
# and memory at 10 s. The charger reports its live values unasked, five a
# second, as a running device does (vuravisim's default). Several programs
# (say main's build and a branch's) run side by side in the same run, each
# with its own simulator and fresh folders, so they share the machine's
# load; each is started once before the measured start, which then finds
# its settings and QML cache as a user's does. N minutes (default 1; 60 for
# the soak). --interval=S takes the N samples S seconds apart instead of a
# minute (the CI smoke). --smaps=DIR keeps each program's /proc/PID/smaps at
# 10 s in DIR (0.smaps the bare application's) and at each sample (0-M.smaps
# at minute M), to see which mappings hold the memory and which grow. The simulator and the bare application come from the first
# program's build tree. QT_QPA_PLATFORM defaults to offscreen.
set -euo pipefail
minutes=1
interval=60
smaps=
while [[ ${1:-} == --* ]]; do
    case $1 in
    --minutes=*) minutes=${1#--minutes=} ;;
    --interval=*) interval=${1#--interval=} ;;
    --smaps=*) smaps=${1#--smaps=} ;;
    *) break ;;
    esac
    shift
done
[ $# -ge 1 ] || { sed -n '2,18s/^# \{0,1\}//p' "$0" >&2; exit 2; }
build=$(cd "$(dirname "$1")/../.." && pwd)
sim=$build/tests/sim/vuravisim
bare=$build/bench/bare_quick_app
for f in "$sim" "$bare" "$@"; do
    [ -x "$f" ] || { echo "$f is not built" >&2; exit 2; }
done
# A program or library file just linked or copied is still dirty in the
# page cache until the kernel writes it back, and the pages of it that a
# process maps count as that process's private dirty memory: a fresh build
# measured 10-15 MiB more than the same binary a minute older. Everything
# is written back first, the build tree's libraries too.
sync
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# jiffies of user and system time; resident, proportional and private dirty
# MiB. A program that has gone ends the run with an error rather than with
# empty figures.
alive() { kill -0 "$1" 2>/dev/null || { echo "program $1 exited" >&2; exit 1; }; }
cpu_of() { alive "$1"; awk '{print $14 + $15}' "/proc/$1/stat"; }
memory_of() {
    alive "$1"
    awk '/^Rss:/ {r = $2} /^Pss:/ {p = $2} /^Private_Dirty:/ {d = $2}
         END {printf "%.1f %.1f %.1f\n", r / 1024, p / 1024, d / 1024}' "/proc/$1/smaps_rollup"
}

names=(bare)
programs=("$bare")
i=0
for program in "$@"; do
    i=$((i + 1))
    names+=("$i:$(basename "$(cd "$(dirname "$program")/../../.." && pwd)")")
    programs+=("$program")
done

# Each program compiles its QML into a cache folder of its own: the one
# under ~/.cache is shared by every build on the machine and rewritten by
# whichever ran last, so programs side by side would find each other's
# cache and compile anew, their memory then depending on the order of the
# starts. One start that is not measured fills it, as a user's earlier
# starts have.
launch() {
    local dir=$work/$1
    if [ "$1" = 0 ]; then
        XDG_CACHE_HOME=$dir/cache "${programs[$1]}" >>"$dir/out" 2>&1 &
    else
        TAMSELO_EXTRA_SERIAL_PORTS=$dir/tty XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data \
            XDG_CACHE_HOME=$dir/cache "${programs[$1]}" >>"$dir/out" 2>&1 &
    fi
    pids+=($!)
}

for n in "${!programs[@]}"; do
    dir=$work/$n
    mkdir -p "$dir/config" "$dir/data" "$dir/cache"
    if [ "$n" != 0 ]; then
        "$sim" --link "$dir/tty" >"$dir/sim.out" 2>&1 &
        pids+=($!)
        for _ in $(seq 50); do [ -e "$dir/tty" ] && break; sleep 0.1; done
    fi
done
warm=()
for n in "${!programs[@]}"; do
    launch "$n"
    warm+=($!)
done
sleep 10
for p in "${warm[@]}"; do kill "$p" 2>/dev/null || true; done
for p in "${warm[@]}"; do wait "$p" 2>/dev/null || true; done

run=()
for n in "${!programs[@]}"; do
    launch "$n"
    run+=($!)
done

hz=$(getconf CLK_TCK)
declare -a last
sleep 10
# Minutes count from here: start-up is bench_startup's business.
printf '%-24s %10s %10s %10s %8s\n' "at 10 s" "RSS MiB" "PSS MiB" "dirty MiB" "x bare"
for n in "${!run[@]}"; do
    last[$n]=$(cpu_of "${run[$n]}")
    read -r rss pss dirty < <(memory_of "${run[$n]}")
    [ "$n" = 0 ] && bare_dirty=$dirty
    [ -n "$smaps" ] && mkdir -p "$smaps" && cp "/proc/${run[$n]}/smaps" "$smaps/$n.smaps"
    printf '%-24s %10s %10s %10s %8.2f\n' "${names[$n]}" "$rss" "$pss" "$dirty" \
        "$(echo "$dirty / $bare_dirty" | bc -l)"
done
printf '\n%-8s %-24s %8s %10s %10s %10s %8s\n' minute program "% core" "RSS MiB" "PSS MiB" \
    "dirty MiB" "x bare"
for m in $(seq "$minutes"); do
    sleep "$interval"
    for n in "${!run[@]}"; do
        now=$(cpu_of "${run[$n]}")
        read -r rss pss dirty < <(memory_of "${run[$n]}")
        [ "$n" = 0 ] && bare_dirty=$dirty
        [ -n "$smaps" ] && cp "/proc/${run[$n]}/smaps" "$smaps/$n-$m.smaps"
        printf '%-8s %-24s %8.2f %10s %10s %10s %8.2f\n' \
            "$(awk -v m="$m" -v i="$interval" 'BEGIN {printf "%.3g", m * i / 60}')" "${names[$n]}" \
            "$(echo "($now - ${last[$n]}) * 100 / $hz / $interval" | bc -l)" \
            "$rss" "$pss" "$dirty" "$(echo "$dirty / $bare_dirty" | bc -l)"
        last[$n]=$now
    done
done
