#!/bin/sh
# First start with a fresh settings folder shows the general onboarding, its
# pointer level with the row each page explains, and, once it is closed, the
# devices set; the next start shows none.
# Usage: run_onboarding.sh PROGRAM PROBE.qml
program=$1
probe=$2
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
first=$(mktemp)
second=$(mktemp)
TAMSELO_QML_PROBE=$probe timeout 60 "$program" >"$first" 2>&1 || { cat "$first"; echo "FAIL: first start"; exit 1; }
TAMSELO_QML_PROBE=$probe timeout 60 "$program" >"$second" 2>&1 || { cat "$second"; echo "FAIL: second start"; exit 1; }
fail=0
expect() {
    if ! grep -q "$2" "$1"; then
        echo "FAIL: missing \"$2\""
        fail=1
    fi
}
expect "$first" "PROBE onboarding: onboardingGeneralSeen"
expect "$first" "PROBE onboarding: onboardingDevicesSeen"
expect "$first" "PROBE seen: general true devices true"
# The general set's pointer stands level with each row it explains.
for row in 'page 0 row "Devices"' 'page 1 row "Demo library"' 'page 2 row "Orlin log converter"' \
    'page 3 row "Open settings file"'; do
    expect "$first" "PROBE pointer level: $row"
done
if grep "PROBE pointer off" "$first"; then
    fail=1
fi
if grep "PROBE onboarding:" "$second" | grep -v "PROBE onboarding: none"; then
    echo "FAIL: the second start showed onboarding again"
    fail=1
fi
expect "$second" "PROBE seen: general true devices true"
for out in "$first" "$second"; do
    if grep -E '\.qml:[0-9]+' "$out" | grep -v 'PROBE'; then
        echo "FAIL: QML warnings above"
        fail=1
    fi
done
if [ $fail -ne 0 ]; then
    echo "--- first start"; cat "$first"; echo "--- second start"; cat "$second"
fi
rm -f "$first" "$second"
exit $fail
