#!/bin/sh
# The keyring harness in a deep TMPDIR, as a test of a fresh clone deep in a
# CI machine's folders has: the secret service must come on the bus at every
# depth around the one where the daemon's cut control socket path named its
# own folder (".../tmp.XXXXXXXXXX/runtime/keyring" of 106 or 107 bytes).
# Usage: tst_withkeyring_deeptmp.sh HARNESS
harness=$1
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
tail="/tmp.XXXXXXXXXX/runtime/keyring"
status=0
for length in 105 106 107 108 109; do
    n=$((length - ${#base} - ${#tail} - 1))
    dir="$base/$(printf "%${n}s" | tr ' ' d)"
    mkdir -p "$dir"
    if TMPDIR=$dir "$harness" true; then
        echo "depth $length: the secret service came on the bus"
    else
        echo "FAIL: depth $length: the harness failed"
        status=1
    fi
    rm -rf "$dir"
done
exit $status
