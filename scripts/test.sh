#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs
# every test:
#  1. the unit, QML and benchmark smoke tests (build/),
#  2. the same unit and QML tests under AddressSanitizer and UBSan (build-asan/),
#  3. a short bounded run of every libFuzzer target (build-fuzz/, clang).
# Set TC_SKIP_ASAN=1 or TC_SKIP_FUZZ=1 to leave out a stage while working.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh

stage() { printf '\n=== %s ===\n' "$*"; }

# Cheap, so first: every C++ file of the tree (tracked, or new and not
# ignored) matches .clang-format. `clang-format -i FILE` fixes one that does not.
stage "format"
git ls-files -z --cached --others --exclude-standard \
    '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' |
    xargs -0 -r clang-format --dry-run -Werror

stage "build and test"
tc_configure build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$TC_JOBS"
(cd build && ctest --output-on-failure --timeout 600 -j "$TC_JOBS")

if [ "${TC_SKIP_ASAN:-0}" != 1 ]; then
    stage "sanitizers (ASan + UBSan)"
    tc_configure build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTC_SANITIZE=ON \
          -DTC_BUILD_APP=OFF -DTC_BUILD_BENCH=OFF
    cmake --build build-asan -j "$TC_JOBS"
    (cd build-asan && ctest --output-on-failure --timeout 900 -j "$TC_JOBS")
fi

if [ "${TC_SKIP_FUZZ:-0}" != 1 ]; then
    stage "fuzzers"
    CC=clang CXX=clang++ tc_configure build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DTC_FUZZ=ON
    cmake --build build-fuzz -j "$TC_JOBS"
    (cd build-fuzz && ctest --output-on-failure -j "$TC_JOBS")
fi
