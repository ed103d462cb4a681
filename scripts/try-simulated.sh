#!/usr/bin/env bash
# Starts the program beside a simulated solar charger on a pseudo-terminal, so
# the program can be tried without hardware. Builds what is missing first, as
# scripts/run.sh does. Any arguments go to the simulator (for example
# `--registers tests/sim/registers-battery-monitor.json`; `--help` lists them).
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

port="$work/ttyTamseloSim"
./build/tests/sim/vuravisim --link "$port" "$@" >"$work/sim.log" 2>&1 &
sim_pid=$!
# The simulator makes its link once the pty is open.
for _ in $(seq 50); do
    [ -e "$port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
    sleep 0.1
done
[ -e "$port" ] || { echo "try-simulated: the simulator made no port" >&2; exit 1; }
echo "Simulated device on $port (log: $work/sim.log)"
TAMSELO_EXTRA_SERIAL_PORTS="$port" ./build/src/app/TamseloConnect
