#!/bin/sh
# A preferences file the user may not write (left by a start under sudo): a
# language chosen on the settings page is told as not saved, with the file
# and the system's reason, and the file stays as it was.
# Usage: run_preferences_refused.sh PROGRAM PROBE.qml
program=$1
probe=$2
XDG_CONFIG_HOME=$(mktemp -d)
XDG_DATA_HOME=$(mktemp -d)
export XDG_CONFIG_HOME XDG_DATA_HOME
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
conf="$XDG_CONFIG_HOME/Tamselo Energy/Tamselo Connect.conf"
mkdir -p "$XDG_CONFIG_HOME/Tamselo Energy"
printf '[General]\nappLanguage=en\n' >"$conf"
chmod 0444 "$conf"
before=$(cat "$conf")
# Root passes file permissions by its capabilities: without them it is held
# to them as any user is.
if [ "$(id -u)" = 0 ]; then
    set -- setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner -- "$program"
else
    set -- "$program"
fi
out=$(mktemp)
TAMSELO_QML_PROBE=$probe timeout 60 "$@" >"$out" 2>&1
code=$?
fail=0
[ $code -eq 0 ] || { echo "FAIL: the program exited with $code"; fail=1; }
expected="PROBE told: Preferences | A change to the program's preferences could not be saved to $conf: Permission denied."
grep -qF -- "qml: $expected" "$out" || { echo "FAIL: not told: $expected"; fail=1; }
[ "$(grep -c "PROBE told" "$out")" -eq 1 ] || { echo "FAIL: told more than once"; fail=1; }
[ "$(cat "$conf")" = "$before" ] || { echo "FAIL: the file changed"; fail=1; }
[ $fail -eq 0 ] || cat "$out"
rm -f "$out"
exit $fail
