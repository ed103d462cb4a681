#!/usr/bin/env bash
# Installs what is missing and builds, in build/, the program and the serial
# device simulator that scripts/try-simulated.sh starts beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh
tc_configure build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target TamseloConnect vuravisim -j "$TC_JOBS"
