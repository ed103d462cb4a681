#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs
# every test:
#  1. the unit, QML and benchmark smoke tests (build-test/), but those of 2,
#  2. the tests of the code that takes outside input or manages memory by hand,
#     under AddressSanitizer and UBSan (build-asan/, clang; the folders that
#     cmake/TcTesting.cmake lists; in build-test/ when this stage is left out),
#  3. a short bounded run of every libFuzzer target (built in build-asan/ too,
#     over the same libraries).
# The build of 2 and 3 runs beside the tests of 1 at a lower priority, and so
# do, once it is done, the tests of 2 and the fuzz targets. The command ends
# with the test functions that were skipped in every stage that ran them.
# Set TC_SKIP_ASAN=1 or TC_SKIP_FUZZ=1 to leave out a stage while working.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh

# Each stage closes with its wall-clock time and its CPU time (user+sys of
# everything it ran), so a stage that grows slow shows in every CI log.
# cpu_seconds: what this shell and the children it has waited for spent. The
# jobs that run beside a stage are no children of this shell (see
# start_background): a child's time would count in whichever stage was
# running when it ended. Each writes its own figures instead, and they count
# in the stage that they belong to, which waits for them.
cpu_seconds() {
    local s
    s=$(</proc/$$/stat)
    local -a f=(${s##*) })
    echo $(((f[11] + f[12] + f[13] + f[14]) / $(getconf CLK_TCK)))
}
stage_name=
stage_end() {
    [ -n "$stage_name" ] || return 0
    local cpu=$(($(cpu_seconds) - stage_cpu0 + stage_bg_cpu))
    if [ -n "$stage_bg" ]; then
        printf '=== time: %s: %d s wall, %d s CPU, with %s ===\n' "$stage_name" \
            $((SECONDS - stage_t0)) "$cpu" "$stage_bg"
    else
        printf '=== time: %s: %d s wall, %d s CPU ===\n' "$stage_name" \
            $((SECONDS - stage_t0)) "$cpu"
    fi
    stage_name=
}
stage() {
    stage_end
    stage_name=$* stage_t0=$SECONDS stage_cpu0=$(cpu_seconds) stage_bg_cpu=0 stage_bg=
    printf '\n=== %s ===\n' "$*"
}

# Each stage configures and builds only what it runs; its compiler flags are
# set by the options (see cmake/TcCompilerSettings.cmake).
# The tests need neither optimisation nor debug information (build type Test,
# see CMakeLists.txt): that halves the compile time of the largest stage. The
# program that users start keeps its optimised build in build/.
test_opts=(-DCMAKE_BUILD_TYPE=Test)
# The tests of the folders that the sanitizer stage runs (TC_SANITIZED_TEST_DIRS,
# cmake/TcTesting.cmake) run there only: once under the sanitizers, not a
# second time without them. Left out that stage, they run in build-test.
if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    test_opts+=(-DTC_TESTS_SANITIZED_ELSEWHERE=ON)
else
    test_opts+=(-DTC_TESTS_SANITIZED_ELSEWHERE=OFF)
fi
# The sanitizer build is made with clang so that the fuzz targets link its
# libraries (TC_SANITIZE_FUZZERS): one build of them serves both stages.
asan_opts=(-DCMAKE_BUILD_TYPE=Debug -DTC_SANITIZE=ON -DTC_SANITIZE_FUZZERS=ON -DTC_BUILD_APP=OFF -DTC_BUILD_BENCH=OFF)

# Cheap, so first: every C++ file of the tree (tracked, or new and not
# ignored) matches .clang-format. `clang-format -i FILE` fixes one that does not.
stage "format"
git ls-files -z --cached --others --exclude-standard \
    '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' |
    xargs -0 -r clang-format --dry-run -Werror

# The kernel shares the CPU between sessions first (their autogroups, on where
# /proc/sys/kernel/sched_autogroup_enabled is 1) and by nice only within a
# session. So nice alone ranks nothing between jobs in sessions of their own:
# a build at nice 19 in its own session took as much of two cores as all the
# tests together, and in one session a program of the chain drawing through
# the software rasteriser (four busy threads) left a CPU-bound test beside it
# at nice 10 under a tenth of a core, so that it met its time-out. Each job
# that is to have a fair share runs in a session of its own, and one that is
# to take only what the others leave raises its session's nice.
# in_session <nice> <command...>: runs the command in a new session at that
# nice (its autogroup's too), waits for it and returns its status. A file
# in $TC_SESSIONS names the session while it runs, for the exit trap.
in_session() {
    local nice=$1 pid status=0
    shift
    setsid bash -c '[ "$0" = 0 ] || echo "$0" >/proc/self/autogroup 2>/dev/null
        exec nice -n "$0" "$@"' "$nice" "$@" &
    pid=$!
    : >"$TC_SESSIONS/$pid"
    wait "$pid" || status=$?
    rm -f "$TC_SESSIONS/$pid"
    return "$status"
}
TC_SESSIONS=$(mktemp -d)
export TC_SESSIONS
export -f in_session

# run_tests <build-dir> <timeout>: every test of the folder but the fuzz
# targets, which have a stage of their own. The tests that
# open a simulator's pty by its path (label serial_scan) run two at a time,
# one of each of their two locks (cmake/TcTesting.cmake), a chain as long as a
# small machine needs for all the others together: it runs in a ctest of its
# own (four slots: each of the two may take two) and session of its own, and
# the others beside it, so that each gets at least its share of the machine.
# Below four cores the chain has three slots: a busy test (a real program
# drawing its pages) beside one that waits on its device, never two busy
# ones, which would leave each of them too little of the chain's share for
# its program's start-up time. Two slots per core for the others: a test that keeps a core busy takes two, one that mostly waits on
# clocks and wires takes one (PROCESSORS, after the labels that
# cmake/TcTesting.cmake lists). The chain's report (serial-chain.log in the
# build folder) follows the others'.
# Each of the two ctest runs writes a JUnit report with the whole output of
# every test (junit-*.xml in the build folder), from which the list of
# skipped test functions at the end is read.
run_tests() {
    local dir=$1 timeout=$2 status=0 chain chain_log=$1/serial-chain.log chain_jobs=3
    local -a report=(--test-output-size-passed 1000000000 --output-junit)
    if [ "$TC_JOBS" -ge 4 ]; then chain_jobs=4; fi
    rm -f "$dir"/junit-*.xml
    # The test and sanitizer builds load QML as written, and the engine's disk
    # cache knows a file by its resource time only: a unit compiled before a
    # C++ type of the module changed would still be taken, with its old
    # property indices. Each run compiles afresh what it loads.
    rm -rf "$dir"/test-home/*/cache/*/*/qmlcache
    in_session 0 bash -c 'cd "$0" && exec ctest --output-on-failure --timeout "$1" \
        -L "^serial_scan\$" -j "$2" "${@:3}" junit-serial-chain.xml' \
        "$dir" "$timeout" "$chain_jobs" "${report[@]}" >"$chain_log" 2>&1 &
    chain=$!
    (cd "$dir" && ctest --output-on-failure --timeout "$timeout" \
        -LE '^(serial_scan|fuzz)$' -j $((2 * TC_JOBS)) "${report[@]}" junit-tests.xml) || status=1
    wait "$chain" || status=1
    printf '\n--- the serial port chain (label serial_scan) ---\n'
    cat "$chain_log"
    return "$status"
}

# The tests leave most of a small machine's CPU idle (they wait on clocks,
# ptys, processes and the chain), so the later stages run beside the
# build-test tests: the sanitizer build (with the fuzz targets), and then its
# tests and the fuzz run (sanitizer_job, fuzz_job). Each job writes its output to a log in
# build-asan/, shown when its stage begins, and ends with its own time line;
# its CPU time counts in that stage. Its exit status is the stage's.
declare -A bg_pid=()
trap 'for p in "${bg_pid[@]}" $(ls "$TC_SESSIONS"); do kill -- -"$p" 2>/dev/null || true; done
    rm -rf "$TC_SESSIONS"' EXIT
# start_background <key> <log> <nice> <command...>: runs the command in a
# session of its own at that nice (so that the command's end stops it whole),
# and not as a child of this shell, whose CPU counts it would reach at
# whatever moment it ended. Output to <log>; at its end it writes its exit
# status, wall and CPU seconds to <log>.end.
start_background() {
    local key=$1 log=$2 nice=$3
    shift 3
    rm -f "$log.end"
    bg_pid[$key]=$(
        setsid bash -c '[ "$1" = 0 ] || echo "$1" >/proc/self/autogroup 2>/dev/null
            t0=$SECONDS status=0; nice -n "$1" "${@:2}" || status=$?
            echo "$status $((SECONDS - t0)) $(cpu_seconds)" >"$0.end"' "$log" "$nice" "$@" \
            >"$log" 2>&1 </dev/null &
        echo $!
    )
}
# background_build <name> <build-dir> <configure args...> -- <build args...>:
# configures and builds <build-dir>.
background_build() {
    local name=$1 dir=$2 t0 status=0
    local -a conf=()
    shift 2
    while [ "$1" != -- ]; do conf+=("$1"); shift; done
    shift
    t0=$SECONDS
    { tc_configure "$dir" "${conf[@]}" && cmake --build "$dir" "$@"; } || status=$?
    printf '=== time: %s, beside the tests: %d s wall, %d s CPU ===\n' \
        "$name" $((SECONDS - t0)) "$(cpu_seconds)"
    return "$status"
}
export -f background_build tc_configure cpu_seconds
# sanitizer_job <configure args...> -- <build args...>: the sanitizer build,
# in a session of its own with a share like the tests' (at the lowest
# priority it ended only as the build-test tests did, and the fuzz run after
# it was the command's last five minutes), and then its tests: they mostly
# wait on clocks and ptys (their chain spends a few seconds of CPU in six
# minutes), so they run beside the build-test tests rather than after them.
# With TC_SANITIZER_TESTS=0 only the build. build-asan/built gets the build's
# exit status, which the fuzz run waits for.
sanitizer_job() {
    local status=0 t0 cpu0
    background_build "${TC_SANITIZER_BUILD_NAME}" build-asan "$@" || status=$?
    echo "$status" >build-asan/built
    [ "$status" = 0 ] && [ "${TC_SANITIZER_TESTS:-1}" = 1 ] || return "$status"
    t0=$SECONDS cpu0=$(cpu_seconds)
    run_tests build-asan 900 || status=$?
    printf '=== time: sanitizer tests, beside the tests: %d s wall, %d s CPU ===\n' \
        $((SECONDS - t0)) $(($(cpu_seconds) - cpu0))
    return "$status"
}
# The fuzz targets run beside the tests once they are built, in a session of
# their own, below the tests' priority (each fuzzes for a fixed wall time, so
# it takes what the tests leave). Output in build-asan/fuzzers.log, shown in
# the fuzzers stage, which counts their CPU.
# The sanitizer job writes build-asan/built as its build ends; one whose
# shell died before (killed, say by the OOM killer) never will. Its session
# ($TC_SANITIZER_JOB) then has its end written, or no process left that
# still could.
fuzz_job() {
    local built status t0 cpu0
    until [ -s build-asan/built ]; do
        if [ -s build-asan/sanitizers.log.end ] ||
            ! ps -o stat= -s "$TC_SANITIZER_JOB" 2>/dev/null | grep -qv '^Z'; then
            [ -s build-asan/built ] && break
            echo "no fuzz run: the sanitizer job ended before it had built the fuzz targets"
            return 1
        fi
        sleep 2
    done
    read -r built <build-asan/built
    if [ "$built" != 0 ]; then
        echo "no fuzz run: the build of the fuzz targets failed"
        return 1
    fi
    t0=$SECONDS cpu0=$(cpu_seconds)
    (cd build-asan && ctest --output-on-failure -j "$TC_JOBS" -L '^fuzz$')
    status=$?
    echo "fuzz targets, inputs a second over their run (slowest first):"
    cat build-asan/fuzz/corpus-*.rate 2>/dev/null | sort -k2 -n | sed 's/^/  /'
    printf '=== time: fuzz run, beside the tests: %d s wall, %d s CPU ===\n' \
        $((SECONDS - t0)) $(($(cpu_seconds) - cpu0))
    return $status
}
export -f sanitizer_job fuzz_job run_tests
export TC_JOBS
# finish_background <key> <log> <what>: waits for a background job, shows its
# output, counts its CPU time in the current stage, and fails when it failed.
finish_background() {
    local pid=${bg_pid[$1]} state status wall cpu
    while [ ! -s "$2.end" ]; do
        # Ended without its figures (killed): not a child, so no status to wait for.
        state=$(ps -o stat= -p "$pid" 2>/dev/null) && [ "${state:0:1}" != Z ] || {
            sleep 1
            [ -s "$2.end" ] || { cat "$2"; echo "$3 ended without a status" >&2; return 1; }
        }
        sleep 1
    done
    unset "bg_pid[$1]"
    read -r status wall cpu <"$2.end"
    stage_bg_cpu=$((stage_bg_cpu + cpu))
    stage_bg="${stage_bg:+$stage_bg and }$3 in the background ($wall s wall, $cpu s CPU)"
    cat "$2"
    return "$status"
}
finish_build() {
    finish_background "$1" "$1/background-build.log" "$2"
}

stage "build and test"
tc_configure build-test -G Ninja "${test_opts[@]}"
cmake --build build-test -j "$TC_JOBS"
# A sanitizer build folder configured with another compiler is made afresh:
# CMake keeps a folder's first compiler.
if [ -f build-asan/CMakeCache.txt ] &&
    ! grep -qE '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+$' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
# Without the program, only the listed tests, the fuzz targets and the
# libraries that they link are built (only the fuzz targets when the
# sanitizer stage is left out).
asan_build=(-G Ninja "${asan_opts[@]}" -- -j "$TC_JOBS")
mkdir -p build-asan
rm -f build-asan/built
if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    CC=clang CXX=clang++ TC_SANITIZER_BUILD_NAME="sanitizer build" \
        start_background sanitizers build-asan/sanitizers.log 0 \
        bash -c 'sanitizer_job "$@"' sanitizer_job "${asan_build[@]}"
elif [ "${TC_SKIP_FUZZ:-0}" != 1 ]; then
    CC=clang CXX=clang++ TC_SANITIZER_BUILD_NAME="fuzz build" TC_SANITIZER_TESTS=0 \
        start_background sanitizers build-asan/sanitizers.log 0 \
        bash -c 'sanitizer_job "$@"' sanitizer_job "${asan_build[@]}" --target tc_fuzzers
fi
if [ "${TC_SKIP_FUZZ:-0}" != 1 ]; then
    TC_SANITIZER_JOB=${bg_pid[sanitizers]} \
        start_background fuzzers build-asan/fuzzers.log 15 bash -c fuzz_job
fi
# A stage that fails does not stop the command: the jobs beside it still run
# to their end and their results and time lines are shown, so that one
# failure hides no other. The command fails at the end, naming each stage
# that failed.
failed=()
run_tests build-test 600 || failed+=("build and test")

if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    stage "sanitizers (ASan + UBSan)"
    finish_background sanitizers build-asan/sanitizers.log "the sanitizer build and tests" ||
        failed+=("sanitizers")
fi

if [ "${TC_SKIP_FUZZ:-0}" != 1 ]; then
    stage "fuzzers"
    if [ "${TC_SKIP_ASAN:-0}" = 1 ]; then
        finish_background sanitizers build-asan/sanitizers.log "the fuzz build" ||
            failed+=("fuzz build")
    fi
    finish_background fuzzers build-asan/fuzzers.log "the fuzz run" || failed+=("fuzzers")
fi
stage_end

# Every test function that no stage checked: skipped (QSKIP, skip()) in each
# stage that ran it, with its reasons. A list to read, whatever its length:
# it fails nothing, but a function that a change leaves unchecked shows here
# in the first run after it.
printf '\n=== test functions skipped in every stage that ran them ===\n'
skip_stages=(--stage build-test build-test/junit-*.xml)
if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    skip_stages+=(--stage build-asan build-asan/junit-*.xml)
fi
python3 scripts/skipped-tests.py "${skip_stages[@]}" ||
    echo "(the list of skipped test functions could not be made)"

if [ ${#failed[@]} -gt 0 ]; then
    list=$(printf ', %s' "${failed[@]}")
    printf '\n=== failed: %s ===\n' "${list#, }"
    exit 1
fi
