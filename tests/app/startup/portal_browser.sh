#!/bin/sh
# The system browser of run_gateway_portal.sh, installed there as xdg-open:
# it writes each address it is asked to open to $TC_BROWSER_LOG, and for the
# portal's sign-in page it does what the portal does once the user signed
# in: it opens the program's login link with the state the page was given,
# which the program's second start hands to the running one.
printf '%s\n' "$1" >>"$TC_BROWSER_LOG"
case $1 in
*/tamselo-connect-login\?state=*)
    state=${1##*state=}
    timeout 10 "$TC_PROGRAM" \
        "tamselo-connect://qpn-login?idUser=42&email=skipper%40harbour.example&token=login-1&state=$state" \
        >>"$TC_BROWSER_LOG.out" 2>&1 &
    ;;
esac
exit 0
