#!/bin/sh
# The X server wrapper the window tests start the program with: twelve
# started at the same moment each get a display of their own that takes
# connections, the command's status comes back, and no server is left once
# the command has ended, and a client that comes while another leaves is
# served. A server is told by its process (the wrapper's other
# child, with its start time), not by its display: once a server has gone,
# another test's server may take its number at once.
# Usage: run_with_xvfb.sh WITH_XVFB
with_xvfb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
i=0
while [ $i -lt 12 ]; do
    ("$with_xvfb" sh -c 'xprop -root _XKB_RULES_NAMES >/dev/null && echo "$DISPLAY" &&
            server=$(pgrep -P "$PPID" -x Xvfb) &&
            echo "server $server $(cut -d " " -f 22 "/proc/$server/stat")"' \
        >"$work/out.$i" 2>&1
    echo $? >"$work/rc.$i") &
    i=$((i + 1))
done
wait
for rc in "$work"/rc.*; do
    if [ "$(cat "$rc")" != 0 ]; then
        echo "FAIL: a command could not use its display:"
        cat "$work/out.${rc##*.}"
        fail=1
    fi
done
displays=$(cat "$work"/out.* | grep '^:' | sort)
if [ "$(echo "$displays" | uniq | wc -l)" -ne 12 ]; then
    echo "FAIL: not twelve displays of their own:" $displays
    fail=1
fi
grep -h '^server ' "$work"/out.* | cut -d ' ' -f 2- >"$work/servers"
if [ "$(grep -c . "$work/servers")" -ne 12 ]; then
    echo "FAIL: not every command found its server:" $(cat "$work/servers")
    fail=1
fi
while read -r pid started; do
    if [ -n "$pid" ] && [ "$(cut -d ' ' -f 22 "/proc/$pid/stat" 2>/dev/null)" = "$started" ]; then
        echo "FAIL: a server (process $pid) is still running"
        fail=1
    fi
done <"$work/servers"
# A client that comes while the only other one leaves (as a window manager
# does while its start is polled) is served: a server that resets when its
# last client leaves closes every connection not yet set up.
"$with_xvfb" python3 -c '
import os, socket, struct, subprocess
newcomer = socket.socket(socket.AF_UNIX)
newcomer.connect("\0/tmp/.X11-unix/X" + os.environ["DISPLAY"].lstrip(":").split(".")[0])
subprocess.run(["xprop", "-root", "_XKB_RULES_NAMES"], stdout=subprocess.DEVNULL, check=True)
try:
    newcomer.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    answer = newcomer.recv(1)
except OSError:
    answer = b""
exit(0 if answer == b"\x01" else 1)
' || {
    echo "FAIL: a client that came while another left was turned away"
    fail=1
}
"$with_xvfb" sh -c 'exit 3'
status=$?
if [ $status -ne 3 ]; then
    echo "FAIL: the command's status 3 came back as $status"
    fail=1
fi
[ $fail -eq 0 ] && echo "PASS"
exit $fail
