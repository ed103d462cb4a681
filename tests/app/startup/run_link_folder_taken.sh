#!/bin/sh
# Without a runtime folder, another user has made this user's folder for the
# link listener in /tmp first, so the program cannot listen for links. Started
# with a link, it still acts on that link once its pages are up, and says
# once, on screen, that links cannot reach it and why. The program runs as a
# user of its own (a user namespace), so the folder's name is this run's
# alone; the folder is made by the user "nobody". Needs root (to act as
# "nobody"); skipped (77) without.
# Usage: run_link_folder_taken.sh PROGRAM PROBE.qml LINK
program=$1
probe=$2
link=$3
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: acting as another user needs root"
    exit 77
fi
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
uid=$((20000 + $$ % 40000))
folder=/tmp/tamselo-connect-$uid
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir -m 700 "$folder"; then
    echo "FAIL: the other user could not make $folder"
    exit 1
fi
trap 'rmdir "$folder"; cleanup' EXIT
unset XDG_RUNTIME_DIR
printf '#!/bin/sh\nexec "%s" "%s"\n' "$program" "$link" >"$work/start.sh"
chmod +x "$work/start.sh"
sed -e "s|@FOLDER@|$folder|" -e "s|@LINK@|$link|" "$probe" >"$work/probe.qml"
fresh_settings light
: >"$work/out.log"
PROBE_TIMEOUT=60 launch_program "$work/out.log" "$work/probe.qml" "" "$work/start.sh" \
    unshare --user --map-user=$uid --map-group=$uid
code=$?
cat "$work/out.log"
check_probe_log "$work/out.log" $code 1
grep -q "Error creating URL protocol listener: no private folder for it" "$work/out.log" || {
    echo "FAIL: the program did not say in its log why it does not listen"
    fail=1
}
exit $fail
