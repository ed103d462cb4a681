#!/bin/sh
# The gateway page of run_gateway_lan.sh's gateway with the portal: in a
# network and mount namespace of its own, the portal's host names resolve to
# loopback and the system's authorities are the test authority of portalsim,
# so the program signs in, lists the account's installations and shows the
# portal's pages as it does against the real portal, through none of its own
# test hooks. The sign-in goes the user's way: the program opens the portal's
# sign-in page in the "browser" (portal_browser.sh), which opens the login
# link. The web engine is told to accept the one test certificate only.
# Two runs: one whose account holds the gateway (three tabs; with
# TC_SHOTS_DIR also in the dark theme), one that adds it (refused first).
# Each run ends with the gateway page still open. Fails on the probe's
# failure, a hang, any QML warning or TypeError, or other requests than the
# expected ones at the portal; skipped (77) where no namespace can be made.
# Usage: run_gateway_portal.sh PROGRAM LANGATEWAYSIM PORTALSIM KEYRING.sh PROBE.qml
#                              CHILD.json CHILD.json
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lan_gateway.sh"
[ "$1" != "--inside" ] && enter_namespace nm "$0" "$@"
shift
program=$1
simulator=$2
portalsim=$3
keyring=$4
probe=$5
first=$6
second=$7
api_host=api.portal.tamselo.example
web_host=portal.tamselo.example
loopback_multicast || exit 1
# Short paths: the keyring's and the link hand-off's sockets lie below it.
work=$(mktemp -d /tmp/tc-portal.XXXXXX)
. "$here/probe_common.sh"
# The mounts end with the namespace.
{ cat /etc/hosts; printf '127.0.0.2 %s\n127.0.0.3 %s\n' $api_host $web_host; } >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts || exit 1

portal=
front=
stop_portal() {
    [ -n "$front" ] && kill -TERM "$front" 2>/dev/null && wait "$front" 2>/dev/null
    [ -n "$portal" ] && kill -TERM "$portal" 2>/dev/null && wait "$portal" 2>/dev/null
    front=
    portal=
}
cleanup() {
    stop_portal
    [ -n "$sim" ] && kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
password="harbour-$$"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"

start_lan_gateway "$simulator" "$first" "$second" || exit 1

# The portal of one run, with a fresh test authority trusted by the system's
# store: the folder mounted over it holds that authority alone.
start_portal() {
    rm -rf "$work/pki" "$work/certs" "$work/portal-ready"
    mkdir -p "$work/pki" "$work/certs"
    : >"$work/requests"
    "$portalsim" --ready "$work/portal-ready" --pki "$work/pki" --api-address 127.0.0.2 \
        --web-domain tamselo.example --requests "$work/requests" "$@" $api_host $web_host \
        >>"$work/portal.log" 2>&1 &
    portal=$!
    if ! wait_for "$work/portal-ready"; then
        cat "$work/portal.log"
        echo "FAIL: the portal did not come up"
        return 1
    fi
    ca=$work/pki/portal-ca.pem
    cp "$ca" "$work/certs/ca-certificates.crt"
    cp "$ca" "$work/certs/$(openssl x509 -hash -noout -in "$ca").0"
    mountpoint -q /etc/ssl/certs && umount /etc/ssl/certs
    mount --bind "$work/certs" /etc/ssl/certs || return 1
    socat "openssl-listen:443,bind=127.0.0.3,reuseaddr,fork,verify=0,cert=$work/pki/portal-server.pem,key=$work/pki/portal-server.key" \
        "tcp:127.0.0.1:$(head -n 1 "$work/portal-ready")" >>"$work/portal.log" 2>&1 &
    front=$!
    # The web engine does not read the system's store: it is told the one
    # key it may accept.
    spki=$(openssl x509 -in "$work/pki/portal-server.pem" -pubkey -noout |
        openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64)
    # A run that starts before the front listens finds no portal.
    i=0
    while ! ss -Hltn src 127.0.0.3:443 | grep -q . && kill -0 $front 2>/dev/null &&
        [ $i -lt 100 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if ! ss -Hltn src 127.0.0.3:443 | grep -q .; then
        cat "$work/portal.log"
        echo "FAIL: the portal's front did not listen"
        return 1
    fi
}

mkdir -p "$work/bin"
cp "$here/portal_browser.sh" "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# One run: MODE THEME [PORTALSIM OPTIONS...]. Its program output is added to
# out.log, its portal requests to requests-MODE-THEME.
code=0
runs=0
run() {
    mode=$1
    theme=$2
    shift 2
    runs=$((runs + 1))
    start_portal "$@" || { code=1; return; }
    rm -rf "$work/config" "$work/data" "$work/cache" "$work/tmp" "$work/browser.log"
    mkdir -p "$work/config/Tamselo Energy" "$work/tmp"
    themeMode=1
    [ "$theme" = dark ] && themeMode=2
    printf '[General]\nthemeMode=%s\n' $themeMode >"$work/config/Tamselo Energy/Tamselo Connect.conf"
    sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@PASSWORD@|$password|" -e "s|@THEME@|$theme|" \
        -e "s|@MODE@|$mode|" "$probe" >"$work/probe.qml"
    cp "$here/GatewayProbe.js" "$work/"
    echo "=== run $mode $theme" >>"$work/out.log"
    PATH="$work/bin:$PATH" TC_PROGRAM="$program" TC_BROWSER_LOG="$work/browser.log" \
        TMPDIR="$work/tmp" QTWEBENGINE_DISABLE_SANDBOX=1 \
        QTWEBENGINE_CHROMIUM_FLAGS="--ignore-certificate-errors-spki-list=$spki" \
        PROBE_TIMEOUT=150 launch_program "$work/out.log" "$work/probe.qml" "" "$program" "$keyring"
    result=$?
    [ $result -ne 0 ] && code=$result
    cp "$work/requests" "$work/requests-$mode-$theme"
    [ -e "$work/browser.log" ] && cp "$work/browser.log" "$work/browser-$mode-$theme"
    stop_portal
}

run held light --holds "$identifier"
[ -n "$shots" ] && run held dark --holds "$identifier"
run add light --refuse-adds 1

cat "$work/out.log"
kill -TERM "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
sim=
check_probe_log "$work/out.log" $code $runs
if grep 'TypeError' "$work/out.log"; then
    echo "FAIL: a TypeError above"
    fail=1
fi

# What the portal received: the sign-in with the link's login token, and in
# the adding run two adds of the gateway's own id (the first refused) and
# the name the user gave for the installation the second one made.
expect() {
    if ! grep -qF -- "$2" "$work/requests-$1"; then
        echo "FAIL: the portal did not get \"$2\" in the $1 run; it got:"
        cat "$work/requests-$1"
        fail=1
    fi
}
expect held-light 'POST /v2/users/42/accesstokens/create'
expect held-light 'GET /v2/users/42/connect-installations'
expect add-light 'POST /v2/users/42/accesstokens/create'
adds=$(grep -c "^POST /v2/users/42/addsite .*\"installation_identifier\": \"$identifier\"" \
    "$work/requests-add-light")
if [ "$adds" -ne 2 ] || [ "$(grep -c '^POST /v2/users/42/addsite' "$work/requests-add-light")" -ne 2 ]; then
    echo "FAIL: $adds adds of $identifier at the portal, not 2:"
    cat "$work/requests-add-light"
    fail=1
fi
expect add-light 'POST /v2/installations/6/settings { "description": "Harbour office" }'
if grep -q '/addsite' "$work/requests-held-light"; then
    echo "FAIL: the held gateway was added again"
    fail=1
fi
# The portal link of the held gateway names it by its encoded id.
if ! grep -qF "https://$web_host/login?installationIdentifier=$identifier&productId=" \
    "$work/browser-held-light"; then
    echo "FAIL: no portal link for $identifier; the browser got:"
    cat "$work/browser-held-light"
    fail=1
fi
exit $fail
