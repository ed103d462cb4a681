#!/usr/bin/env bash
# Installs what is missing, builds the program (and the serial device simulator
# that scripts/try-simulated.sh starts beside it) and starts it.
# Arguments are passed to the program (e.g. a tamselo-connect:// link).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh
tc_configure build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target TamseloConnect vuravisim -j "$TC_JOBS"
# Started as a child rather than by exec: the kernel dates a process from its
# fork, so with exec the start-up time it reports would count the build too.
./build/src/app/TamseloConnect "$@"
