#!/usr/bin/env bash
# Starts the program beside a simulated JD3 bus interface with ZI.Var units
# behind it (kxbussim) on a pseudo-terminal, so the bus pages can be tried
# without hardware. Builds what is missing first, as scripts/run.sh does. Any
# arguments go to the simulator (for example `--units 3 --system new`;
# `--help` lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-program.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/tamselo-try.XXXXXX")
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port="$work/ttyTamseloBus"
./build/tests/sim/kxbussim --link "$port" "$@" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    [ -e "$port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
    sleep 0.1
done
[ -e "$port" ] || { echo "try-kxbus-simulated: the simulator made no port" >&2; exit 1; }
echo "Simulated bus interface on $port (log: $work/sim.log)"
# "=jd3": the kind the system's port list would give a real bus interface.
TAMSELO_EXTRA_SERIAL_PORTS="$port=jd3" ./build/src/app/TamseloConnect
