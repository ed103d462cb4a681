#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Arguments are passed to the program (e.g. a tamselo-connect:// link).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
. scripts/env.sh
tc_configure build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target TamseloConnect -j "$TC_JOBS"
exec ./build/src/app/TamseloConnect "$@"
