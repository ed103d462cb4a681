#!/bin/sh
# The program as a user starts it, in a real X window (an Xvfb server of its own), with a
# gateway on the local network: in a network namespace of its own, where
# loopback is the only interface and carries the SSDP multicast group,
# langatewaysim answers the program's search, wants its certificate
# confirmed and its password given, and serves two children over the secure
# websocket; its HTTP root page names its log-in and its "/gui-v2/" holds the
# stand-in console. The probe walks list, log-in, gateway page, both children
# and the console button. Fails on the probe's failure, a hang, or any QML
# warning; skipped (77) where no network namespace can be made. TC_SHOTS_DIR,
# when set, gets the gateway page and its console in both themes, from a
# second run in the dark one.
# Usage: run_gateway_lan.sh PROGRAM LANGATEWAYSIM PROBE.qml CHILD.json CHILD.json
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lan_gateway.sh"
[ "$1" != "--inside" ] && enter_namespace n "$0" "$@"
shift
program=$1
simulator=$2
probe=$3
first=$4
second=$5
loopback_multicast || exit 1

work=$(mktemp -d)
. "$here/probe_common.sh"
password="harbour-$$"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"

start_lan_gateway "$simulator" "$first" "$second" || exit 1

# One run; with pictures wanted, one per theme, each from a fresh settings
# folder that names its theme.
themes=light
[ -n "$shots" ] && themes="light dark"
code=0
for theme in $themes; do
    rm -rf "$work/config" "$work/data" "$work/cache"
    mkdir -p "$work/config/Tamselo Energy"
    mode=1
    [ "$theme" = dark ] && mode=2
    printf '[General]\nthemeMode=%s\n' $mode >"$work/config/Tamselo Energy/Tamselo Connect.conf"
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@PASSWORD@|$password|" -e "s|@THEME@|$theme|" \
        "$probe" >"$work/probe.qml"
    cp "$here/GatewayProbe.js" "$work/"
    # The console's web engine will not run as root (the namespace's user)
    # with its sandbox.
    QTWEBENGINE_DISABLE_SANDBOX=1 PROBE_TIMEOUT=150 \
        launch_program "$work/out.log" "$work/probe.qml" "" "$program"
    run=$?
    [ $run -ne 0 ] && code=$run
done
cat "$work/out.log"
kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
sim=
cat "$work/sim.log"
check_probe_log "$work/out.log" $code "$(echo $themes | wc -w)"
exit $fail
