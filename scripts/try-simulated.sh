#!/usr/bin/env bash
# Starts the program beside a simulated device on a pseudo-terminal, so the
# program can be tried without hardware. Builds what is missing first, as
# scripts/run.sh does.
#
#   scripts/try-simulated.sh [ARGS]        a solar charger (vuravisim)
#   scripts/try-simulated.sh --bus [ARGS]  a JD3 bus interface with ZI.Var
#                                          units behind it (kxbussim)
#
# The other arguments go to the simulator (for example
# `--registers tests/sim/registers-battery-monitor.json`, or with --bus
# `--units 3 --system new`; `--help` lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-program.sh

simulator=vuravisim what="Simulated device" kind=
if [ "${1:-}" = "--bus" ]; then
    shift
    # "=jd3": the kind the system's port list gives a real bus interface.
    simulator=kxbussim what="Simulated bus interface" kind="=jd3"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tamselo-try.XXXXXX")
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

port="$work/ttyTamseloSim"
"./build/tests/sim/$simulator" --link "$port" "$@" >"$work/sim.log" 2>&1 &
sim_pid=$!
# The simulator makes its link once the pty is open.
for _ in $(seq 50); do
    [ -e "$port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
    sleep 0.1
done
[ -e "$port" ] || { echo "try-simulated: the simulator made no port" >&2; exit 1; }
echo "$what on $port (log: $work/sim.log)"
TAMSELO_EXTRA_SERIAL_PORTS="$port$kind" ./build/src/app/TamseloConnect
