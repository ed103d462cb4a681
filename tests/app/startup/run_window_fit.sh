#!/bin/sh
# The real program on screens whose work area is lower than the window's
# usual minimum height, in a real X window: 1920x1080 at a scale of 2 (960x540
# logical pixels) and 1024x600 with a 40-pixel panel at the foot. The probe
# checks that the window keeps inside the work area and that the foot of the
# device list and of a demo solar charger's page is in reach. With
# TC_SHOTS_DIR set each screen runs in both themes and the probe saves its
# pictures there. Fails on the probe's failure, a hang, or any QML warning.
# Usage: run_window_fit.sh PROGRAM PROBE.qml
program=$1
probe=$2
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"
themes=light
[ -n "$shots" ] && themes="light dark"

# name, screen, scale, work area in device pixels, work area in logical ones
screens="hidpi 1920x1080x24 2 0,0,1920,1080 960 540
panel 1024x600x24 1 0,0,1024,560 1024 560"
code=0
runs=0
: >"$work/out.log"
while read -r name screen scale area width height; do
    for theme in $themes; do
        fresh_settings $theme
        sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$name-$theme|" -e "s|@WORK_WIDTH@|$width|" \
            -e "s|@WORK_HEIGHT@|$height|" "$probe" >"$work/probe.qml"
        echo "--- $name ($screen at $scale, work area $area), $theme theme" >>"$work/out.log"
        XVFB_SCREEN=$screen XVFB_WORKAREA=$area QT_SCALE_FACTOR=$scale \
            launch_program "$work/out.log" "$work/probe.qml" "" "$program"
        status=$?
        [ $status -ne 0 ] && code=$status
        runs=$((runs + 1))
    done
done <<LIST
$screens
LIST
cat "$work/out.log"
check_probe_log "$work/out.log" $code $runs
exit $fail
