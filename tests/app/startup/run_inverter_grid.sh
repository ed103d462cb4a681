#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# simulated QF inverter/charger: the probe chooses the first grid code, sends
# a wrong and then the right grid-code password and changes a stage-1
# protection limit. The simulator's write log must then hold exactly the
# code, both passwords and the limit, in that order; neither password may
# appear in the program's own output. Fails on the probe's failure, a hang,
# or any QML warning.
# Usage: run_inverter_grid.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json KXREGS.json
program=$1
simulator=$2
probe=$3
table=$4
dictionary=$5
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

gridcode=$(register_id KX_REG_GRID_CODE)
password=$(register_id KX_REG_GRID_CODE_PASSWORD)
stage1=$(register_id KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW)
if [ -z "$gridcode" ] || [ -z "$password" ] || [ -z "$stage1" ]; then
    echo "FAIL: the dictionary lacks the grid code, its password or the stage-1 limit"
    exit 1
fi

start_simulator "$simulator" --registers "$table" --write-log "$work/writes.log" || exit 1
PROBE_TIMEOUT=150 run_probe "$program" "$probe"
if grep -q -w -e 1357 -e 2468 "$work/out.log"; then
    echo "FAIL: a password in the program's output"
    fail=1
fi
# Code 16 as sn16; each password starting with its ASCII text; 85 % in
# 0.01 %. A write the device refused is not logged, so a limit sent before
# the right password shows as a missing line.
check_writes "$(printf '%s 1000\n%s 31333537\n%s 32343638\n%s 3421' "$gridcode" "$password" \
    "$password" "$stage1")" \
    "$(tr 'A-F' 'a-f' <"$work/writes.log" 2>/dev/null |
        sed "s/^\($password 31333537\).*/\1/; s/^\($password 32343638\).*/\1/")"
if [ $fail -ne 0 ]; then
    echo "--- simulator"
    cat "$work/sim.log"
fi
exit $fail
