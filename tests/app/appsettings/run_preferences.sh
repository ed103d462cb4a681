#!/bin/sh
# First start: the probe chooses Dark, Fahrenheit and German on the settings
# page; the settings file must then hold them. Second start: dark at once.
# Usage: run_preferences.sh PROGRAM CHOOSE.qml RESTART.qml
program=$1
choose=$2
restart=$3
XDG_CONFIG_HOME=$(mktemp -d)
XDG_DATA_HOME=$(mktemp -d)
export XDG_CONFIG_HOME XDG_DATA_HOME
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
first=$(mktemp)
second=$(mktemp)
fail=0
TAMSELO_QML_PROBE=$choose timeout 60 "$program" >"$first" 2>&1 || { echo "FAIL: first start"; fail=1; }
conf=$(grep -rl "themeMode" "$XDG_CONFIG_HOME" 2>/dev/null | head -1)
for line in "themeMode=2" "temperatureUnit=1" "appLanguage=de"; do
    if [ -z "$conf" ] || ! grep -qx "$line" "$conf"; then
        echo "FAIL: the settings file lacks $line"
        fail=1
    fi
done
TAMSELO_QML_PROBE=$restart timeout 60 "$program" >"$second" 2>&1 || { echo "FAIL: second start"; fail=1; }
grep -q "PROBE chosen: title Einstellungen, trends unit 1 after store 1, dark true" "$first" || { echo "FAIL: choices not applied at once"; fail=1; }
grep -q "PROBE restart: themeMode 2, dark true, language de" "$second" || { echo "FAIL: not dark after the restart"; fail=1; }
for out in "$first" "$second"; do
    if grep -E '\.qml:[0-9]+' "$out" | grep -v 'PROBE'; then
        echo "FAIL: QML warnings above"
        fail=1
    fi
done
if [ $fail -ne 0 ]; then
    echo "--- first start"; cat "$first"; echo "--- settings"; cat "$conf"; echo "--- second start"; cat "$second"
fi
rm -f "$first" "$second"
exit $fail
