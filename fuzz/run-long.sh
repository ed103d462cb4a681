#!/usr/bin/env bash
# run-long.sh [seconds]
# Runs every fuzz target of targets.cmake for the given time (default 300)
# from its seed corpus and the work corpus the CI runs have grown, for use
# by hand before a release; CI fuzzes each target for seconds only. Ends
# with one line per target (runs, runs a second, findings) and exits
# non-zero when any target found something or did not run.
#
# TC_FUZZ_BUILD  the fuzz build tree (default build-fuzz/ beside fuzz/),
#                configured with -DTC_FUZZ=ON and built
# TC_FUZZ_JOBS   targets fuzzing at the same time (default 2)
# TC_FUZZ_SEED   libFuzzer's seed (default 0: a new one each run; each log
#                names the one it used)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-300}
build=$(cd "${TC_FUZZ_BUILD:-$here/../build-fuzz}" 2>/dev/null && pwd) || build=${TC_FUZZ_BUILD:-build-fuzz}
jobs=${TC_FUZZ_JOBS:-2}
export TC_FUZZ_SEED=${TC_FUZZ_SEED:-0}

mapfile -t targets < <(sed -n 's/^tc_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' "$here/targets.cmake")
declare -A max_len
while read -r t len; do
    max_len[$t]=$len
done < <(sed -n 's/^tc_add_fuzzer(\([A-Za-z0-9_]*\) MAX_LEN \([0-9]*\).*/\1 \2/p' "$here/targets.cmake")
for t in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/$t" ]; then
        echo "$build/fuzz/$t is not built; first run:" >&2
        echo "  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTC_FUZZ=ON" >&2
        echo "  cmake --build build-fuzz" >&2
        exit 2
    fi
done

logs="$build/fuzz/long-run-$(date -u +%Y%m%dT%H%M%SZ)"
mkdir -p "$logs"
echo "${#targets[@]} targets, ${seconds} s each, ${jobs} at a time; logs in $logs"

fuzz_one() {
    local t=$1 rc=0
    "$here/run-fuzzer.sh" "$build/fuzz/$t" "$build/fuzz/corpus-$t" "$here/corpus/$t" "$seconds" \
        "${max_len[$t]}" >"$logs/$t.log" 2>&1 || rc=$?
    echo "$rc" >"$logs/$t.rc"
    echo "finished $t (exit $rc)"
}

running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$t" &
    running=$((running + 1))
done
wait

failed=0
printf '\n%-28s %14s %8s  %s\n' target runs runs/s finding
for t in "${targets[@]}"; do
    log="$logs/$t.log"
    rc=$(cat "$logs/$t.rc")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # A run cut short by a finding may not get as far as its final stats.
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
    # libFuzzer's own rate over the whole run; a slow target is one whose
    # inputs or seeds have grown too large.
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    if [ "$rc" = 0 ]; then
        finding=none
    else
        failed=1
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        finding="exit $rc${artifact:+, $artifact}"
    fi
    printf '%-28s %14s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$finding"
done
exit "$failed"
