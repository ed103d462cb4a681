#!/usr/bin/env bash
# Installs what is missing and builds, in build/, the program and the two
# simulators to start beside it: vuravisim, the serial device that
# scripts/try-simulated.sh starts, and kxbussim, the JD3 bus interface with
# its units (docs/simulators.md).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh
tc_configure build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target TamseloConnect vuravisim kxbussim -j "$TC_JOBS"
