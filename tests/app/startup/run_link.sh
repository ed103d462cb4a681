#!/bin/sh
# A second start with a link (without TMPDIR) hands it to the running
# instance and exits 0 at once, without a window; the running instance
# receives it, prints what the probe says of it and ends with 0.
# Usage: run_link.sh PROGRAM PROBE.qml [--first LINK] --ready TEXT LINK
#                    [--expect TEXT]... [--secret TEXT]...
#   --first   a link on the running instance's own command line
#   --ready   text the running instance prints once its probe is loaded (and
#             so its listener made) and, with --first, that link taken: the
#             hand-off waits for it, and the second link replaces the first
#   --expect  text the running instance must print
#   --secret  text no line of the output may show
# (XDG_RUNTIME_DIR and TMPDIR are the test's own folders)
program=$1
probe=$2
shift 2
first=
ready=
link=
expects=$(mktemp)
secrets=$(mktemp)
while [ $# -gt 0 ]; do
    case $1 in
    --first) first=$2; shift 2 ;;
    --ready) ready=$2; shift 2 ;;
    --expect) printf '%s\n' "$2" >>"$expects"; shift 2 ;;
    --secret) printf '%s\n' "$2" >>"$secrets"; shift 2 ;;
    *) link=$1; shift ;;
    esac
done
if [ -z "$link" ] || [ -z "$ready" ]; then
    echo "FAIL: no link to hand over, or no text that says the instance is ready"
    exit 1
fi

# Waits up to 30 s while the command succeeds.
wait_while() {
    i=0
    while "$@" && [ $i -lt 300 ]; do
        sleep 0.1
        i=$((i + 1))
    done
}

# The test's runtime folder is made when the build is configured; a /tmp
# cleaned since would leave the listener in this user's folder in /tmp,
# which other runs share.
[ -n "$XDG_RUNTIME_DIR" ] && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
out=$(mktemp)
if [ -n "$first" ]; then
    TAMSELO_QML_PROBE=$probe "$program" "$first" >"$out" 2>&1 &
else
    TAMSELO_QML_PROBE=$probe "$program" >"$out" 2>&1 &
fi
pid=$!
# The listener's name follows the user and the runtime folder: the
# program's own line says when it has none.
not_ready() { ! grep -qF -- "$ready" "$out" && kill -0 $pid 2>/dev/null; }
wait_while not_ready
if grep -q "Error creating URL protocol listener" "$out" || ! grep -qF -- "$ready" "$out"; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "FAIL: the running instance never listened for links (XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-unset})"
    exit 1
fi
# The hand-off time-outs are 500 ms each: 10 s is generous, 60 s is a window
# that opened instead. The second start has no TMPDIR, as a link opened from
# the desktop beside a window started from a terminal with one.
env -u TMPDIR timeout 10 "$program" "$link"
code=$?
if [ $code -ne 0 ]; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "FAIL: the second start exited with $code"
    exit 1
fi
wait_while kill -0 $pid 2>/dev/null
if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    cat "$out"
    echo "FAIL: the running instance never received the link"
    exit 1
fi
wait $pid
code=$?
cat "$out"
status=0
[ $code -eq 0 ] || { echo "FAIL: the running instance exited with $code"; status=1; }
while IFS= read -r text; do
    grep -qF -- "$text" "$out" || { echo "FAIL: the running instance did not print: $text"; status=1; }
done <"$expects"
while IFS= read -r secret; do
    if grep -qF -- "$secret" "$out"; then
        echo "FAIL: the output shows a secret"
        status=1
    fi
done <"$secrets"
rm -f "$out" "$expects" "$secrets"
exit $status
