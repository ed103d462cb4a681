#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Arguments are passed to the program (e.g. a tamselo-connect:// link).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-program.sh
# Started as a child rather than by exec: the kernel dates a process from its
# fork, so with exec the start-up time it reports would count the build too.
./build/src/app/TamseloConnect "$@"
