#!/bin/sh
# Runs COMMAND with DISPLAY naming an X server of its own (Xvfb, one screen
# of 1280x800 at 24 bits), stopped when COMMAND ends; exits with COMMAND's
# status.
# The server picks its display number itself (-displayfd) and says it once it
# takes connections: tests started at the same moment never reach for one
# number, as the free-number search of `xvfb-run -a` does, whose loser then
# fails with "could not connect to display".
# Usage: with-xvfb.sh COMMAND [ARGS...]
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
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
DISPLAY=:$number "$@"
