#!/usr/bin/env bash
# Runs one ctest entry many times, several copies at once, beside busy loops
# on the same cores, to shake out the failures that show only on a loaded
# machine (as CI's two-core runs are). Each run gets its own settings, data,
# cache and temporary folders, as ctest gives the test one: copies never meet
# in them, and every run starts with an empty QML cache, as in CI.
#
# Usage: scripts/flake-hunt.sh [-n RUNS] [-j COPIES] [-c CPUS] [-l LOADS]
#                              [-s STOP_MS[:MIN_GAP_MS-MAX_GAP_MS]]
#                              [-b BUILD_DIR] [-o OUT_DIR] [-t LINES] TEST
#   -n  runs in all (30)
#   -j  copies at once (2); a test with a resource lock runs one at a time,
#       as ctest runs it
#   -c  the cores everything is pinned to, taskset's list (TC_FLAKE_CPUS, or 0-1)
#   -l  busy loops beside the runs (one per core of -c), each in a session
#       of its own, as each run is
#   -s  stalls: stop each run's whole session (the test and all it started,
#       in process groups of their own too, as `timeout` makes one; not what
#       the test stopped itself) for STOP_MS, again and again, each after a
#       random gap of MIN_GAP_MS to MAX_GAP_MS (150-450) of running, as a
#       machine that holds a test off the processor at the wrong moment
#       does; a check of wall time that the test's own measure does not
#       guard fails under it
#   -b  the configured and built folder (build-test)
#   -o  where the runs' folders and logs go (BUILD_DIR/flake-hunt/TEST)
#   -t  lines of each failing run's log shown at the end (40; 0 for none)
# Prints a line per failing run and ends with one summary line:
#   flake-hunt: TEST: N runs, F failures, S skipped, W s, load L[, logs: PATH ...]
# (W: wall time; L: the machine's one-minute load average at the start, as
# the runs' time and failures mean little without what ran beside them)
# Exits 1 when a run failed, 2 on a usage error.
set -u

runs=30
copies=2
cpus=${TC_FLAKE_CPUS:-0-1}
loads=
build="build-test"
out=
lines=40
stall=
usage() {
    sed -n '/^# Usage:/,/^# Exits/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
while getopts "n:j:c:l:s:b:o:t:h" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        j) copies=$OPTARG ;;
        c) cpus=$OPTARG ;;
        l) loads=$OPTARG ;;
        s) stall=$OPTARG ;;
        b) build=$OPTARG ;;
        o) out=$OPTARG ;;
        t) lines=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
test_name=$1
for number in "$runs" "$copies" "$lines" ${loads:+"$loads"}; do
    [[ $number =~ ^[0-9]+$ ]] || usage
done
if [ "$runs" -eq 0 ] || [ "$copies" -eq 0 ]; then
    usage
fi
stop_ms=0
if [ -n "$stall" ]; then
    [[ $stall =~ ^([0-9]+)(:([0-9]+)-([0-9]+))?$ ]] || usage
    stop_ms=$((10#${BASH_REMATCH[1]}))
    min_gap_ms=$((10#${BASH_REMATCH[3]:-150}))
    max_gap_ms=$((10#${BASH_REMATCH[4]:-450}))
    if [ "$stop_ms" -eq 0 ] || [ "$max_gap_ms" -lt "$min_gap_ms" ] || [ "$max_gap_ms" -eq 0 ]; then
        usage
    fi
fi
for tool in ctest jq pgrep ps setsid taskset timeout; do
    command -v $tool >/dev/null || { echo "flake-hunt: $tool is missing" >&2; exit 2; }
done
if ! taskset -c "$cpus" true 2>/dev/null; then
    echo "flake-hunt: no such cores: $cpus" >&2
    exit 2
fi
# One busy loop per core of the list unless told otherwise.
if [ -z "$loads" ]; then
    loads=$(taskset -c "$cpus" nproc)
fi

build=$(cd "$build" 2>/dev/null && pwd) || { echo "flake-hunt: no folder $build" >&2; exit 2; }
# The test as ctest would run it: command, folder, environment, limits.
pattern="^$(printf '%s' "$test_name" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
json=$(cd "$build" && ctest --show-only=json-v1 -R "$pattern") || exit 2
if [ "$(jq '.tests | length' <<<"$json")" != 1 ]; then
    echo "flake-hunt: $build has no test named $test_name" >&2
    exit 2
fi
test_json=$(jq '.tests[0]' <<<"$json")
property() {
    jq -r --arg name "$1" '[.properties[]? | select(.name == $name) | .value] | .[0] // empty' \
        <<<"$test_json"
}
for unsupported in FIXTURES_REQUIRED WILL_FAIL PASS_REGULAR_EXPRESSION FAIL_REGULAR_EXPRESSION; do
    if [ -n "$(property $unsupported)" ]; then
        echo "flake-hunt: $test_name has $unsupported, which this script does not follow" >&2
        exit 2
    fi
done
mapfile -t command < <(jq -r '.command[]' <<<"$test_json")
[ ${#command[@]} -gt 0 ] || { echo "flake-hunt: $test_name has no command" >&2; exit 2; }
folder=$(property WORKING_DIRECTORY)
folder=${folder:-$build}
limit=$(property TIMEOUT)
limit=${limit:-1500}
skip_code=$(property SKIP_RETURN_CODE)
mapfile -t environment < <(jq -r '[.properties[]? | select(.name == "ENVIRONMENT") | .value[]] | .[]' \
    <<<"$test_json")
if [ -n "$(property RESOURCE_LOCK)" ] && [ "$copies" -gt 1 ]; then
    echo "flake-hunt: $test_name holds a resource lock ($(property RESOURCE_LOCK | jq -r 'join(",")')): one copy at a time"
    copies=1
fi

out=${out:-$build/flake-hunt/$test_name}
rm -rf "$out"
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd)

load_pids=()
run_pids=()
runtime=$(mktemp -d /tmp/tc-hunt-XXXXXX) || exit 2
stop_all() {
    local pid
    for pid in "${load_pids[@]}" "${run_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap 'stop_all; exit 130' INT TERM
trap stop_all EXIT

# Each loop in a session of its own: the kernel shares the CPU between
# sessions first (their autogroups) and only then between the processes of
# one, so loops in the script's one session would together weigh no more
# than one run.
for ((i = 0; i < loads; ++i)); do
    setsid taskset -c "$cpus" sh -c 'while :; do :; done' &
    load_pids+=($!)
done

# run INDEX: one run in its own folder; its status goes to the folder's "rc".
run() {
    local dir variable value
    dir=$(printf '%s/run-%02d' "$out" "$1")
    mkdir -p "$dir"
    local env=()
    for variable in "${environment[@]}"; do
        case $variable in
            XDG_CONFIG_HOME=* | XDG_DATA_HOME=* | XDG_CACHE_HOME=* | TMPDIR=*)
                value=$dir/${variable%%=*}
                mkdir -p "$value"
                env+=("${variable%%=*}=$value")
                ;;
            # Short, as the program's link listener needs it, and private.
            XDG_RUNTIME_DIR=*)
                value=$runtime/$1
                mkdir -m 700 -p "$value"
                env+=("XDG_RUNTIME_DIR=$value")
                ;;
            *) env+=("$variable") ;;
        esac
    done
    local start=$SECONDS status=0 session staller=
    # A session of its own: the run is the test and all it starts, and
    # nothing else; setsid runs in the job's process, so its pid is the
    # session's id.
    (cd "$folder" && exec setsid taskset -c "$cpus" timeout -k 10 "$limit" env "${env[@]}" "${command[@]}") \
        >"$dir/log" 2>&1 </dev/null &
    session=$!
    if [ "$stop_ms" -gt 0 ]; then
        stall_session "$session" &
        staller=$!
    fi
    # Stopped or not, the run goes on at the end: the stalls end first, then
    # it is continued, so that no stop is left behind.
    trap 'end_stalls "$staller" "$session"; signal_session TERM "$session"; exit 143' TERM
    # wait returns early for a trapped signal; the loop waits on for the end.
    while true; do
        wait "$session"
        status=$?
        kill -0 "$session" 2>/dev/null || break
    done
    end_stalls "$staller" "$session"
    trap - TERM
    echo "$status $((SECONDS - start))" >"$dir/rc"
}

# Seconds for sleep from milliseconds.
seconds() {
    printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000))
}

# signal_session SIGNAL SESSION: signals every process of the session; false
# when none is left.
signal_session() {
    local pids
    pids=$(pgrep -s "$2") || return 1
    # shellcheck disable=SC2086 # one word per process
    kill -"$1" $pids 2>/dev/null
    return 0
}

# stop_running SESSION: stops the processes of the session that run and
# prints their ids; one that the test stopped itself stays as it is, and is
# left stopped when the stall ends.
stop_running() {
    local pid state
    while read -r pid state; do
        case $state in
            T* | t* | Z*) continue ;;
        esac
        kill -STOP "$pid" 2>/dev/null && echo "$pid"
    done < <(ps -o pid=,stat= -s "$1" 2>/dev/null)
}

# stall_session SESSION: stops and continues the session until it is gone.
stall_session() {
    local session=$1 stop_s gap stopped=
    stop_s=$(seconds "$stop_ms")
    # shellcheck disable=SC2086 # one word per process
    trap '[ -n "$stopped" ] && kill -CONT $stopped 2>/dev/null; exit 0' TERM
    while pgrep -s "$session" >/dev/null; do
        gap=$((min_gap_ms + (RANDOM * 32768 + RANDOM) % (max_gap_ms - min_gap_ms + 1)))
        sleep "$(seconds "$gap")" & wait $!
        stopped=$(stop_running "$session")
        [ -n "$stopped" ] || continue
        sleep "$stop_s" & wait $!
        # shellcheck disable=SC2086
        kill -CONT $stopped 2>/dev/null
        stopped=
    done
}

# end_stalls STALLER SESSION: ends the stalls and leaves what is left of the
# session running, so that it can end.
end_stalls() {
    if [ -n "$1" ]; then
        kill -TERM "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
    signal_session CONT "$2"
}

machine_load=$(cut -d ' ' -f 1 /proc/loadavg 2>/dev/null)
stalls=
[ "$stop_ms" -gt 0 ] && stalls=", stalls of $stop_ms ms every $min_gap_ms-$max_gap_ms ms"
echo "flake-hunt: $test_name, $runs runs, $copies at once, $loads busy loops, cores $cpus$stalls, load ${machine_load:-?}, logs in $out"
started=$SECONDS
next=1
while [ $next -le "$runs" ] || [ ${#run_pids[@]} -gt 0 ]; do
    while [ $next -le "$runs" ] && [ ${#run_pids[@]} -lt "$copies" ]; do
        run $next &
        run_pids+=($!)
        next=$((next + 1))
    done
    wait -n "${run_pids[@]}" 2>/dev/null
    alive=()
    for pid in "${run_pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && alive+=("$pid")
    done
    run_pids=("${alive[@]}")
done
trap - EXIT
stop_all

failures=0
skipped=0
failed_logs=()
for ((i = 1; i <= runs; ++i)); do
    dir=$(printf '%s/run-%02d' "$out" $i)
    read -r status seconds <"$dir/rc" || status=255
    if [ "$status" = 0 ]; then
        continue
    elif [ -n "$skip_code" ] && [ "$status" = "$skip_code" ]; then
        skipped=$((skipped + 1))
        continue
    fi
    failures=$((failures + 1))
    failed_logs+=("$dir/log")
    why="exit status $status"
    [ "$status" = 124 ] && why="timed out after $limit s"
    echo "flake-hunt: run $i failed ($why, ${seconds:-?} s): $dir/log"
    if [ "$lines" -gt 0 ]; then
        tail -n "$lines" "$dir/log" | sed 's/^/    /'
    fi
done
summary="flake-hunt: $test_name: $runs runs, $failures failures, $skipped skipped, $((SECONDS - started)) s, load ${machine_load:-?}"
[ $failures -gt 0 ] && summary+=", logs: ${failed_logs[*]}"
echo "$summary"
[ $failures -eq 0 ]
