#!/bin/sh
# Runs COMMAND with DISPLAY naming an X server of its own (Xvfb, one screen
# of 1280x800 at 24 bits, or of XVFB_SCREEN, e.g. 1920x1080x24), stopped when
# COMMAND ends; exits with COMMAND's status. XVFB_WORKAREA ("X,Y,WIDTH,HEIGHT")
# is the work area the root window announces, as a desktop with a panel
# does; Qt takes a screen's available geometry from it. The server never
# resets (-noreset): by default it does when its last client leaves, which
# drops the root window's properties and closes every connection not yet
# set up, so a client that comes while another leaves (a window manager
# starting while its readiness is polled) is turned away.
# The server picks its display number itself (-displayfd) and says it once it
# takes connections: tests started at the same moment never reach for one
# number, as the free-number search of `xvfb-run -a` does, whose loser then
# fails with "could not connect to display".
# Usage: with-xvfb.sh COMMAND [ARGS...]
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
stop() {
    kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The read waits for the number, which the server writes once it is ready;
# a server that ends first closes the pipe and leaves the read empty.
read -r number <"$dir/display"
case $number in
'' | *[!0-9]*)
    echo "with-xvfb: the X server did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
    ;;
esac
if [ -n "${XVFB_WORKAREA:-}" ]; then
    DISPLAY=:$number xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "$XVFB_WORKAREA" ||
        exit 1
fi
DISPLAY=:$number "$@"
