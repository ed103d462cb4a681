#!/bin/sh
# Runs COMMAND under openbox on $DISPLAY (an X server of its own, as
# with-xvfb.sh gives), so that the window gets the frame, placement and
# maximising a desktop's window manager gives it; exits with COMMAND's
# status and stops the window manager. OPENBOX_MARGINS ("TOP BOTTOM", in
# device pixels) keeps that much of the screen's top and foot out of the
# work area, as a desktop's top bar or panel does; the window manager then
# announces the work area itself.
# Usage: with-openbox.sh COMMAND [ARGS...]
dir=$(mktemp -d)
top=0
bottom=0
[ -n "${OPENBOX_MARGINS:-}" ] && read -r top bottom <<EOF_MARGINS
$OPENBOX_MARGINS
EOF_MARGINS
cat >"$dir/rc.xml" <<EOF_RC
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$top</top><bottom>$bottom</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF_RC
openbox --sm-disable --config-file "$dir/rc.xml" >"$dir/openbox.log" 2>&1 &
wm=$!
# A signal ends the script through its exit trap, which stops openbox.
trap 'kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The window manager has taken the screen once it names itself on the root
# window (and has announced the work area with it).
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null || [ $tries -ge 200 ]; then
        echo "with-openbox: the window manager did not start" >&2
        cat "$dir/openbox.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
"$@"
