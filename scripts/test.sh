#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs
# every test:
#  1. the unit, QML and benchmark smoke tests (build-test/),
#  2. the tests of the code that takes outside input or manages memory by hand,
#     under AddressSanitizer and UBSan (build-asan/; the folders that
#     cmake/TcTesting.cmake lists),
#  3. a short bounded run of every libFuzzer target (build-fuzz/, clang).
# Set TC_SKIP_ASAN=1 or TC_SKIP_FUZZ=1 to leave out a stage while working.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh

# Each stage closes with its wall-clock time and its CPU time (user+sys of
# everything it ran), so a stage that grows slow shows in every CI log.
cpu_seconds() {
    local s
    s=$(</proc/$$/stat)
    local -a f=(${s##*) })
    echo $(((f[11] + f[12] + f[13] + f[14]) / $(getconf CLK_TCK)))
}
stage_name=
stage_end() {
    [ -n "$stage_name" ] || return 0
    printf '=== time: %s: %d s wall, %d s CPU ===\n' "$stage_name" \
        $((SECONDS - stage_t0)) $(($(cpu_seconds) - stage_cpu0))
    stage_name=
}
stage() {
    stage_end
    stage_name=$* stage_t0=$SECONDS stage_cpu0=$(cpu_seconds)
    printf '\n=== %s ===\n' "$*"
}

# Each stage configures and builds only what it runs; its compiler flags are
# set by the options (see cmake/TcCompilerSettings.cmake).
# The tests need neither optimisation nor debug information (build type Test,
# see CMakeLists.txt): that halves the compile time of the largest stage. The
# program that users start keeps its optimised build in build/.
test_opts=(-DCMAKE_BUILD_TYPE=Test)
asan_opts=(-DCMAKE_BUILD_TYPE=Debug -DTC_SANITIZE=ON -DTC_BUILD_APP=OFF -DTC_BUILD_BENCH=OFF)
fuzz_opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTC_FUZZ=ON)

# Cheap, so first: every C++ file of the tree (tracked, or new and not
# ignored) matches .clang-format. `clang-format -i FILE` fixes one that does not.
stage "format"
git ls-files -z --cached --others --exclude-standard \
    '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' |
    xargs -0 -r clang-format --dry-run -Werror

# run_tests <build-dir> <timeout>: every test of the folder. The tests that
# open a simulator's pty by its path (label serial_scan) run one at a time,
# a chain as long as a small machine needs for all the others together: it
# runs in a ctest of its own, and the others beside it at a lower priority, so
# that they take only the time the chain leaves. Two slots per core for the
# others: a test that keeps a core busy takes two, one that mostly waits on
# clocks and wires takes one (PROCESSORS, after the labels that
# cmake/TcTesting.cmake lists). The chain's report follows the others'.
run_tests() {
    local dir=$1 timeout=$2 status=0 chain chain_log
    chain_log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure --timeout "$timeout" -L '^serial_scan$') \
        >"$chain_log" 2>&1 &
    chain=$!
    (cd "$dir" && nice -n 10 ctest --output-on-failure --timeout "$timeout" \
        -LE '^serial_scan$' -j $((2 * TC_JOBS))) || status=1
    wait "$chain" || status=1
    printf '\n--- the serial port chain (label serial_scan) ---\n'
    cat "$chain_log"
    rm -f "$chain_log"
    return "$status"
}

stage "build and test"
tc_configure build-test -G Ninja "${test_opts[@]}"
cmake --build build-test -j "$TC_JOBS"
run_tests build-test 600

if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    stage "sanitizers (ASan + UBSan)"
    # Without the program, only the listed tests and the libraries that they
    # link are built.
    tc_configure build-asan -G Ninja "${asan_opts[@]}"
    cmake --build build-asan -j "$TC_JOBS"
    run_tests build-asan 900
fi

if [ "${TC_SKIP_FUZZ:-0}" != 1 ]; then
    stage "fuzzers"
    CC=clang CXX=clang++ tc_configure build-fuzz -G Ninja "${fuzz_opts[@]}"
    cmake --build build-fuzz --target tc_fuzzers -j "$TC_JOBS"
    (cd build-fuzz && ctest --output-on-failure -j "$TC_JOBS")
fi
stage_end
