#!/bin/sh
# The real program on screens whose work area is lower than the window's
# usual minimum height, in a real X window: 1920x1080 at a scale of 2 (960x540
# logical pixels) and 1024x600 with a 40-pixel panel at the foot, each on a
# bare X server and under openbox (which frames the window), and under
# openbox also 1920x1080 at 2 with a 27-pixel top bar, 1366x768 at 1.5 and
# 1920x1080 at 1.25. The probe checks that the window, with its frame, keeps
# inside the work area and that the foot of the device list and of a demo
# solar charger's page is in reach; under openbox it then maximises the
# window, which has to fill the work area and stay maximised, and restores
# it inside the work area; on 1366x768 at a scale of 2 (fullscreen: that
# screen alone) the window also goes full screen and back. With TC_SHOTS_DIR set each screen runs in both
# themes and the probe saves its pictures there. Fails on the probe's
# failure, a hang, or any QML warning.
# Usage: run_window_fit.sh PROGRAM PROBE.qml [bare|framed|fullscreen]
# (bare: only the screens without a window manager; framed: only those under
# openbox without the full-screen trip; fullscreen: only those with it; all
# when left out)
program=$1
probe=$2
which=${3:-all}
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"
shots=${TC_SHOTS_DIR:-}
[ -n "$shots" ] && mkdir -p "$shots"
themes=light
[ -n "$shots" ] && themes="light dark"

# name, window manager (- for none), screen, scale, the work area in device
# pixels (a bare server announces it; openbox keeps the top and foot margins
# out of it), and in logical ones: x, y, width, height
screens="hidpi - 1920x1080x24 2 0,0,1920,1080 0 0 960 540
panel - 1024x600x24 1 0,0,1024,560 0 0 1024 560
openbox-hidpi openbox 1920x1080x24 2 0,0,1920,1080 0 0 960 540
openbox-topbar openbox 1920x1080x24 2 0,27,1920,1053 0 13.5 960 526.5
openbox-1366 openbox 1366x768x24 1.5 0,0,1366,768 0 0 910 512
openbox-125 openbox 1920x1080x24 1.25 0,0,1920,1080 0 0 1536 864
openbox-panel openbox 1024x600x24 1 0,0,1024,560 0 0 1024 560
openbox-1366-hidpi-fullscreen openbox 1366x768x24 2 0,0,1366,768 0 0 683 384"
code=0
runs=0
: >"$work/out.log"
while read -r name wm screen scale area x y width height; do
    full_screen=false
    case $name in *-fullscreen) full_screen=true ;; esac
    case "$which" in
        bare) [ "$wm" = - ] || continue ;;
        framed) [ "$wm" != - ] && [ $full_screen = false ] || continue ;;
        fullscreen) [ $full_screen = true ] || continue ;;
    esac
    for theme in $themes; do
        fresh_settings $theme
        framed=false
        [ "$wm" != - ] && framed=true
        sed -e "s|@SHOTS_DIR@|$shots|" -e "s|@THEME@|$name-$theme|" -e "s|@WORK_X@|$x|" -e "s|@WORK_Y@|$y|" \
            -e "s|@WORK_WIDTH@|$width|" -e "s|@WORK_HEIGHT@|$height|" -e "s|@FRAMED@|$framed|" \
            -e "s|@FULL_SCREEN@|$full_screen|" \
            "$probe" >"$work/probe.qml"
        echo "--- $name ($screen at $scale, work area $area), $theme theme" >>"$work/out.log"
        if [ "$wm" = - ]; then
            XVFB_SCREEN=$screen XVFB_WORKAREA=$area QT_SCALE_FACTOR=$scale \
                launch_program "$work/out.log" "$work/probe.qml" "" "$program"
        else
            # openbox announces the work area from its margins.
            top=${area#*,}
            top=${top%%,*}
            full=${screen%x*}
            full=${full#*x}
            bottom=$((full - top - ${area##*,}))
            XVFB_SCREEN=$screen PROBE_WINDOW_MANAGER=$wm OPENBOX_MARGINS="$top $bottom" QT_SCALE_FACTOR=$scale \
                launch_program "$work/out.log" "$work/probe.qml" "" "$program"
        fi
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
