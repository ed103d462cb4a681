#!/bin/sh
# Runs a test program on a session bus of its own with a secret service of
# its own, unlocked, whose keyring lies in the test's XDG_DATA_HOME: no test
# reads or writes the user's keychain. Both end with the program.
set -eu
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null || {
    echo "with-keyring.sh: dbus-run-session and gnome-keyring-daemon are needed" >&2
    exit 1
}
# The daemon puts its control socket in the cache folder.
mkdir -p "${XDG_CACHE_HOME:-$HOME/.cache}" "${XDG_DATA_HOME:-$HOME/.local/share}"
exec dbus-run-session -- sh -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    exec "$@"' keyring "$@"
