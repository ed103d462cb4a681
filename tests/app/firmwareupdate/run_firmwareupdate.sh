#!/bin/sh
# A serial firmware update through the real program's update page, against
# the device simulator on a pty: the update page is opened with a chosen .dup
# file, Update is pressed, and the page's end is read from the probe's output.
#   ok       the update runs: progress, then "Firmware updated to"
#   boot     the same for a device that is already in its boot loader when
#            the program finds it (an earlier update broken off), with the
#            note that it now runs on its default settings
#   refused  the device refuses a programming step: its D31 with the help
#            links, never a success
#   erase-refused  the boot loader refuses the erase: a D92 that says the
#            device was restarted and runs its previous firmware, which it
#            does, never erased
#   lossy    the line loses every third answer of the boot loader, each after
#            the device did what it was asked (its speed change among them),
#            and the device keeps a raised line speed until told otherwise:
#            the requests sent again recover every lost answer within one
#            attempt, and the update ends as a plain success with the device
#            running the new firmware
#   baud-refused  the boot loader refuses the faster line speed: the update
#            goes on at the speed it runs at and ends as a plain success
#   unplug   the line closes during programming: a failure with the serial
#            updater's D26, never a success
#   writeback  the line closes at the first setting written back after the new
#            firmware runs: an update done, with the settings to check
#   recover  the line closes during programming and opens again a second
#            later with the device in its boot loader, half programmed; the
#            user tries again from the device's page: the first update ends
#            in D26, the second programs the device out of its boot loader
#            and ends as an update, with the note of the default settings
#   unplug-paced  the same on a line with a real cable's timing: the device
#            drops off before the code comes back, which still gets the serial
#            updater's words (D26)
#   close    at a real cable's pace, the window is closed during programming,
#            then the program gets SIGTERM (as a desktop's log-out sends it)
#            while a file dialog is open, which goes so the question is seen:
#            each time the window stays and asks what closing costs, the
#            answer "Keep open" lets the update end as a plain success with
#            the device running its new firmware; a question raised near the
#            end and left open while the update ends says nothing is lost;
#            closing the window afterwards ends the program with 0 at once
# After the ok update the file is taken into the library (as an opened file
# is) and the library page must list it for the device.
# The program runs on one CPU, as in a small virtual machine or a container:
# there the global thread pool has a single thread, and an update that took
# a pool thread and waited for the GUI thread, while the GUI thread painted
# and waited in the raster engine for that pool, ended in a lost line.
# RENDERER opengl runs the program under an X server of its own on the
# OpenGL road a user's machine takes (here Mesa's software rasteriser);
# otherwise it runs offscreen on Qt Quick's software renderer.
# With TC_SHOTS_DIR set the probe saves pictures of the page (ready, running,
# ended, and the library after ok) in the light and the dark theme.
# Usage: run_firmwareupdate.sh PROGRAM SIMULATOR PROBE.qml REGISTERS.json PYTHON MAKE_DUP MODE [RENDERER]
program=$1
simulator=$2
probe=$3
table=$4
python=$5
make_dup=$6
mode=$7
renderer=${8:-software}
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
. "$(dirname "$0")/../startup/probe_common.sh"

# For pictures the simulator takes a real line's time over a larger file, so
# that the running page is still running when it is grabbed.
size=4096
pace=
[ -n "$TC_SHOTS_DIR" ] && size=16384 pace=--pace
# Long enough to be closed twice while it runs.
[ "$mode" = close ] && size=16384 pace=--pace
# Each lost answer to a block costs the block's whole wait: a smaller file
# still loses several of them.
[ "$mode" = lossy ] && size=1024
"$python" "$make_dup" -o "$work/fw.dup" --size $size --block 64 --content 1 --firmware-id 0x4164 \
    --kxregs || abort_run "no firmware file"
# The page gives up after this long without progress: its own 90 s.
no_progress_ms=90000
case $mode in
ok) extra="--new-firmware 0x0164" ;;
boot) extra="--boot --new-firmware 0x0164" ;;
refused) extra="--fault program-refused" ;;
erase-refused) extra="--fault erase-refused" ;;
lossy) extra="--fault boot-answer-lost --fault-every 3 --baud-revert 0 --new-firmware 0x0164" ;;
baud-refused) extra="--fault baud-refused --new-firmware 0x0164" ;;
unplug) extra="--unplug-at program:2" ;;
writeback) extra="--unplug-at set --new-firmware 0x0164" ;;
unplug-paced) extra="--unplug-at program:2" pace=--pace ;;
recover) extra="--unplug-at program:2 --replug-after 1000 --new-firmware 0x0164" ;;
close) extra="--new-firmware 0x0164" ;;
*) abort_run "unknown mode $mode" ;;
esac

# The first CPU this run may use.
cpu=$(taskset -cp $$ 2>/dev/null | sed -n 's/.*: *\([0-9]*\).*/\1/p')
[ -n "$cpu" ] || abort_run "no CPU to run the program on (taskset)"
themes=1
[ -n "$TC_SHOTS_DIR" ] && themes="1 2"
for theme in $themes; do
    rm -f "$work/tty"
    # shellcheck disable=SC2086
    start_simulator "$simulator" --registers "$table" --interval 0 $extra $pace ||
        abort_run "the simulator made no port"
    tag="$mode-$([ "$theme" = 1 ] && echo light || echo dark)"
    sed -e "s|@DUPFILE@|$work/fw.dup|" -e "s|@SHOTS@|$TC_SHOTS_DIR|" -e "s|@TAG@|$tag|" \
        -e "s|@PID@|0xA053|" -e "s|@THEME@|$theme|" -e "s|@NO_PROGRESS_MS@|$no_progress_ms|" \
        -e "s|@LIBRARY@|$([ "$mode" = ok ] && echo 1)|" -e "s|@AGAIN@|$([ "$mode" = recover ] && echo 1)|" \
        -e "s|@CLOSE@|$([ "$mode" = close ] && echo 1)|" "$probe" >"$work/probe.qml"
    log="$work/run-$tag.log"
    if [ "$mode" = close ]; then
        # taskset becomes the program: the signal goes to the program itself.
        TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE="$work/probe.qml" \
            taskset -c "$cpu" "$program" >"$log" 2>&1 &
        run=$!
        waited=0
        until grep -qF "PROBE TERM READY" "$log"; do
            kill -0 $run 2>/dev/null || break
            [ $waited -ge 2000 ] && break
            sleep 0.1
            waited=$((waited + 1))
        done
        kill -TERM $run 2>/dev/null
        waited=0
        while kill -0 $run 2>/dev/null && [ $waited -lt 2000 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        kill -KILL $run 2>/dev/null
        wait $run
    elif [ "$renderer" = opengl ]; then
        QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND= TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" \
            TAMSELO_QML_PROBE="$work/probe.qml" timeout 200 "$with_xvfb" taskset -c "$cpu" \
            "$program" >"$log" 2>&1
    else
        TAMSELO_EXTRA_SERIAL_PORTS="$work/tty" TAMSELO_QML_PROBE="$work/probe.qml" timeout 200 \
            taskset -c "$cpu" "$program" >"$log" 2>&1
    fi
    code=$?
    [ $code -eq 0 ] || abort_run "the program exited with $code"
    result=$(grep -F "PROBE RESULT" "$log")
    [ -n "$result" ] || abort_run "no result"
    grep -qF "PROBE GRAPHICS $renderer" "$log" || abort_run "not drawn on the $renderer road"
    echo "$tag: $result"
    case $mode in
    baud-refused)
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64 |  | " ||
            abort_run "not updated: $result"
        echo "$result" | grep -qF "| D" && abort_run "a note after a plain update: $result"
        grep -qF "line speed" "$work/sim.log" && abort_run "the line speed changed"
        ;;
    ok | boot)
        grep -qF "PROBE PROGRESS" "$log" || abort_run "no progress shown"
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64" || abort_run "not updated: $result"
        # Out of the boot loader there were no settings to carry over: the
        # page says the device runs on its defaults.
        if [ "$mode" = boot ]; then
            echo "$result" | grep -qF "| D100 Product updated successfully. It was found in its boot loader" ||
                abort_run "no word of the default settings: $result"
        else
            echo "$result" | grep -qF "| D" && abort_run "a note after a plain update: $result"
        fi
        if [ "$mode" = ok ]; then
            # The updated file, taken into the library afterwards, is listed
            # for the device and stays where the user keeps it.
            library=$(grep -F "PROBE LIBRARY" "$log")
            echo "$library" | grep -qF "PROBE LIBRARY fw.dup | original kept" || abort_run "library: $library"
        fi
        ;;
    refused)
        # The serial updater's own code for a refused programming step.
        echo "$result" | grep -qF "PROBE RESULT failure | Update failed! | D31 " ||
            abort_run "not the refused programming step's D31: $result"
        echo "$result" | grep -qF "TamseloConnect-troubleshooting" || abort_run "no help link: $result"
        ;;
    writeback)
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64 |  | D95 " ||
            abort_run "not an update with settings to check: $result"
        # The line went at the first setting written back: that one and all
        # after it are named.
        echo "$result" | grep -qF "Not restored: absorption voltage, float voltage." ||
            abort_run "the settings not restored are not named: $result"
        ;;
    erase-refused)
        echo "$result" | grep -qF "PROBE RESULT failure | Update failed! | D92 " ||
            abort_run "not the refused erase's D92: $result"
        echo "$result" | grep -qF "Nothing was erased: the product was restarted and runs its previous firmware." ||
            abort_run "the previous firmware is not named: $result"
        grep -qF "erased area" "$work/sim.log" && abort_run "the device was erased"
        [ "$(grep -E '^   (boot loader|application)$' "$work/sim.log" | tail -n 1)" = "   application" ] ||
            abort_run "the device was left in its boot loader"
        ;;
    lossy)
        grep -qF "answer lost" "$work/sim.log" || abort_run "the line lost no answer"
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64 |  | " ||
            abort_run "not updated: $result"
        echo "$result" | grep -qF "| D" && abort_run "a note after a plain update: $result"
        [ "$(grep -E '^   (boot loader|application)$' "$work/sim.log" | tail -n 1)" = "   application" ] ||
            abort_run "the device was left in its boot loader"
        # Each lost answer is one the device's next answer makes up for: none
        # may cost a whole attempt, erase and all.
        grep -F "Update attempt" "$log" | grep -qF "failed" && abort_run "an attempt was lost"
        ;;
    recover)
        first=$(grep -F "PROBE FIRST" "$log")
        echo "$first" | grep -qF "PROBE FIRST failure | Update failed! | D26 Communication lost." ||
            abort_run "the first update did not end in D26: $first"
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64 |  | D100 Product updated successfully. It was found in its boot loader" ||
            abort_run "the recovery is not an update out of the boot loader: $result"
        [ "$(grep -E '^   (boot loader|application)$' "$work/sim.log" | tail -n 1)" = "   application" ] ||
            abort_run "the device was left in its boot loader"
        ;;
    unplug-paced)
        echo "$result" | grep -qF "PROBE RESULT failure | Update failed! | D26 Communication lost." ||
            abort_run "not the serial updater's D26: $result"
        ;;
    close)
        for asked in "PROBE CLOSE ASKED" "PROBE TERM ASKED"; do
            line=$(grep -F "$asked" "$log")
            [ -n "$line" ] || abort_run "not asked before closing: $asked"
            echo "$line" | grep -qF "Closing now leaves the device without firmware until it is updated again." ||
                abort_run "the question does not say what closing costs: $line"
            echo "$line" | grep -qF "| file dialog closed" ||
                abort_run "the question is behind an open file dialog: $line"
        done
        line=$(grep -F "PROBE ENDED ASKED" "$log")
        echo "$line" | grep -qF "PROBE ENDED ASKED open | What was running has ended: closing now loses nothing." ||
            abort_run "the question after the update's end still says what it cost: $line"
        echo "$result" | grep -qF "PROBE RESULT success | Firmware updated to: v1.64 |  | " ||
            abort_run "not updated: $result"
        [ "$(grep -E '^   (boot loader|application)$' "$work/sim.log" | tail -n 1)" = "   application" ] ||
            abort_run "the device was left in its boot loader"
        ;;
    unplug)
        # The device is gone: the serial updater's code for a lost line.
        echo "$result" | grep -qF "PROBE RESULT failure | Update failed! | D26 Communication lost." ||
            abort_run "not the serial updater's D26: $result"
        echo "$result" | grep -qF "TamseloConnect-troubleshooting" || abort_run "no help link: $result"
        ;;
    esac
    kill -TERM $sim 2>/dev/null
    wait $sim 2>/dev/null
    sim=
done
echo PASS
