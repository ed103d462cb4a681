#!/usr/bin/env bash
# run-fuzzer.sh <binary> <work corpus> <seed corpus> <seconds> <max input length>
# Fuzzes for a bounded time; new inputs go to the work corpus in the build
# tree, never into the seeds under version control. The seed is fixed so a CI
# run is repeatable; set TC_FUZZ_SEED to explore elsewhere (0 = random).
# Shared by the ctest runs and run-long.sh, so both fuzz alike.
set -euo pipefail
bin=$1 work=$2 seeds=$3 seconds=$4 max_len=$5
# Fixed, not taken from the caller: a finding must stop the run wherever the
# script is started from.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
mkdir -p "$work"
args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -artifact_prefix="$work/" -rss_limit_mb=2048 -print_final_stats=1
      -seed="${TC_FUZZ_SEED:-1}" "$work")
[ -d "$seeds" ] && args+=("$seeds")
# libFuzzer's own rate over the run goes to <work>.rate ("<target> <runs a
# second>"), which the fuzz stage lists: a slow target shows there.
status=0
"$bin" "${args[@]}" 2>"$work.log" || status=$?
cat "$work.log" >&2
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work.log" | tail -n 1)
echo "$(basename "$bin") ${rate:-?}" >"$work.rate"
exit "$status"
