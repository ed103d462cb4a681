#!/bin/sh
# Runs a test in a private network namespace whose loopback carries
# multicast, which the host's loopback does not. Fails (never skips) when
# the namespace cannot be made.
set -e
exec unshare -n sh -c 'ip link set lo up multicast on && ip route add 224.0.0.0/4 dev lo && exec "$0" "$@"' "$@"
