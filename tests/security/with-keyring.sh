#!/bin/sh
# Runs a test program on a session bus of its own with a secret service of
# its own, unlocked, whose keyring and control socket lie in a folder of this
# run alone: no test reads or writes the user's keychain, another test's, or
# what an earlier run of the same test left behind. The program starts once
# the service is on the bus, so its first request never has the bus start a
# second daemon. Both end with the program.
set -eu
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null &&
    command -v dbus-send >/dev/null || {
    echo "with-keyring.sh: dbus-run-session, dbus-send and gnome-keyring-daemon are needed" >&2
    exit 1
}
# Always below /tmp, whatever TMPDIR says: the daemon cuts its control
# socket's path to the 107 bytes a socket address holds, and in a folder
# deep enough the cut path names the folder "keyring" itself, so that the
# daemon cannot bind ("Address already in use") and never takes its name on
# the bus.
keyring=$(mktemp -d /tmp/keyring.XXXXXXXXXX)
mkdir -p "$keyring/data" "$keyring/runtime"
chmod 700 "$keyring/runtime"
status=0
KEYRING_HOME=$keyring dbus-run-session -- sh -c '
    # The daemon keeps its keyring below XDG_DATA_HOME and its control socket
    # below XDG_RUNTIME_DIR (which may be shared by the whole session).
    printf test | XDG_DATA_HOME="$KEYRING_HOME/data" XDG_RUNTIME_DIR="$KEYRING_HOME/runtime" \
        gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    i=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true"; do
        i=$((i + 1))
        if [ $i -gt 300 ]; then
            echo "with-keyring.sh: the secret service did not come on the bus" >&2
            exit 1
        fi
        sleep 0.1
    done
    unset KEYRING_HOME
    exec "$@"' keyring "$@" || status=$?
rm -rf "$keyring"
exit $status
