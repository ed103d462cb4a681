#!/usr/bin/env bash
# idle_serial.sh [--minutes=N] [--interval=S] PROGRAM [PROGRAM...]
# The idle cost of the program with one simulated serial solar charger
# attached, beside the bare Qt Quick Controls application: share of one core
# and resident memory, sampled each minute from 10 s after the start, and
# memory at 10 s. Several
# programs (say main's build and a branch's) run side by side in the same
# run, each with its own simulator and fresh folders, so they share the
# machine's load. N minutes (default 1; 60 for the soak). --interval=S
# takes the N samples S seconds apart instead of a minute (the CI smoke).
# The simulator and the bare application come from the first program's
# build tree.
# QT_QPA_PLATFORM defaults to offscreen.
set -euo pipefail
minutes=1
interval=60
while [[ ${1:-} == --* ]]; do
    case $1 in
    --minutes=*) minutes=${1#--minutes=} ;;
    --interval=*) interval=${1#--interval=} ;;
    *) break ;;
    esac
    shift
done
[ $# -ge 1 ] || { sed -n '2,12s/^# \{0,1\}//p' "$0" >&2; exit 2; }
build=$(cd "$(dirname "$1")/../.." && pwd)
sim=$build/tests/sim/vuravisim
bare=$build/bench/bare_quick_app
for f in "$sim" "$bare" "$@"; do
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

# jiffies of user and system time; resident kB. A program that has gone ends
# the run with an error rather than with empty figures.
alive() { kill -0 "$1" 2>/dev/null || { echo "program $1 exited" >&2; exit 1; }; }
cpu_of() { alive "$1"; awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_of() { alive "$1"; awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

names=(bare)
programs=("$bare")
i=0
for program in "$@"; do
    i=$((i + 1))
    names+=("$i:$(basename "$(cd "$(dirname "$program")/../../.." && pwd)")")
    programs+=("$program")
done

run=()
for n in "${!programs[@]}"; do
    dir=$work/$n
    mkdir -p "$dir/config" "$dir/data"
    if [ "$n" = 0 ]; then
        "${programs[$n]}" >"$dir/out" 2>&1 &
    else
        "$sim" --link "$dir/tty" >"$dir/sim.out" 2>&1 &
        pids+=($!)
        for _ in $(seq 50); do [ -e "$dir/tty" ] && break; sleep 0.1; done
        TAMSELO_EXTRA_SERIAL_PORTS=$dir/tty XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data \
            "${programs[$n]}" >"$dir/out" 2>&1 &
    fi
    pids+=($!)
    run+=($!)
done

hz=$(getconf CLK_TCK)
declare -a last
sleep 10
# Minutes count from here: start-up is bench_startup's business.
printf '%-24s %14s\n' program "MB at 10 s"
for n in "${!run[@]}"; do
    last[$n]=$(cpu_of "${run[$n]}")
    printf '%-24s %14.1f\n' "${names[$n]}" "$(echo "$(rss_of "${run[$n]}") / 1024" | bc -l)"
done
printf '\n%-8s %-24s %10s %10s %8s\n' minute program "% core" MB "x bare"
for m in $(seq "$minutes"); do
    sleep "$interval"
    bare_rss=$(rss_of "${run[0]}")
    for n in "${!run[@]}"; do
        now=$(cpu_of "${run[$n]}")
        rss=$(rss_of "${run[$n]}")
        printf '%-8s %-24s %10.2f %10.1f %8.2f\n' "$(echo "$m * $interval / 60" | bc -l | sed 's/^\./0./; s/\.\?0*$//')" "${names[$n]}" \
            "$(echo "($now - ${last[$n]}) * 100 / $hz / $interval" | bc -l)" \
            "$(echo "$rss / 1024" | bc -l)" "$(echo "$rss / $bare_rss" | bc -l)"
        last[$n]=$now
    done
done
