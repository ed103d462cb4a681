#!/usr/bin/env bash
# ci-cold-time.sh [REV]: times the README test command the way a new CI
# machine runs it: a fresh clone of REV (default HEAD, committed work only),
# no compiler cache, two jobs pinned to two cores (TC_COLD_CPUS, default
# 0,1). Prints the wall-clock and CPU time (user+sys) of each stage, and of
# the build and the tests within it (the sanitizer build, its tests and the
# fuzz run go beside the build-test tests; their own time lines follow, and
# the later stages wait for what is left of them), then each build's
# time by kind of step
# (scripts/ninja-steps.py); the whole log stays in TMPDIR.
# ci-cold-time.sh --summary LOG prints the stage summary of such a log again.
# Needs the machine to itself for figures worth comparing: other builds
# running beside it stretch the wall-clock times, the CPU times much less.
set -euo pipefail
# summary LOG: each stage's time from a log of the command, its lines
# numbered with the seconds since the start. A stage is a heading of the
# command up to the list of skipped test functions, whose heading is none:
# after it come only the list and the failed stages.
summary() {
    awk '
    /=== failed: / { line = $0; sub(/^ *[0-9]+ === /, "", line); sub(/ ===$/, "", line); failed = line; next }
    / === test functions skipped / { listing = 1; next }
    listing { next }
    / === [^=]+ ===$/ && !/=== time:/ { stage = $0; sub(/^ *[0-9]+ === /, "", stage); sub(/ ===$/, "", stage)
                                        t0[stage] = $1; order[++n] = stage; next }
    / Test project / && stage != "" && !(stage in tests) { tests[stage] = $1 }
    /=== time: / { line = $0; sub(/^ *[0-9]+ === time: /, "", line); sub(/ ===$/, "", line)
                   split(line, parts, ": ")
                   if (parts[1] ~ /, beside the tests$/) beside[++m] = sprintf("%-28s %s", parts[1] ":", parts[2])
                   else cpu[parts[1]] = parts[2] }
    END {
        for (i = 1; i <= n; i++) {
            s = order[i]
            printf "%-28s %s", s, (s in cpu) ? cpu[s] : "(did not finish)"
            if (s in tests && s ~ /^build and test/) printf "  (build %d s wall, then tests)", tests[s] - t0[s]
            printf "\n"
        }
        for (i = 1; i <= m; i++) print beside[i]
        if (failed != "") print failed
    }' "$1"
}
# ci-cold-time.sh --summary LOG: the summary of a log kept from a run.
if [ "${1:-}" = --summary ]; then
    [ $# -eq 2 ] || { echo "usage: $0 [REV] | --summary LOG" >&2; exit 2; }
    summary "$2"
    exit 0
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
cpus=${TC_COLD_CPUS:-0,1}

work=$(mktemp -d "${TMPDIR:-/tmp}/tc-cold.XXXXXX")
log=$work.log
trap 'rm -rf "$work"' EXIT
git clone -q --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout -q --detach "$rev"

echo "cold run of $(git -C "$repo" log -1 --format='%h %s' "$rev") on cores $cpus; log: $log"
# Each line gets the seconds since the start, so the build and the tests of
# a stage can be told apart: ctest's first line ends the build.
start=$SECONDS
status=0
(cd "$work/src" && CI=true CCACHE_DISABLE=1 TC_JOBS=2 taskset -c "$cpus" ./scripts/test.sh) 2>&1 |
    while IFS= read -r line; do printf '%6d %s\n' $((SECONDS - start)) "$line"; done >"$log" ||
    status=$?

summary "$log"
echo "total: $((SECONDS - start)) s wall; exit status $status"
# Where each build's time went, by kind of step (compiles, AutoMoc, links...).
for dir in "$work"/src/build-*/; do
    if [ -f "$dir/.ninja_log" ]; then python3 "$repo/scripts/ninja-steps.py" "${dir%/}"; fi
done
exit "$status"
