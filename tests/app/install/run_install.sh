#!/bin/sh
# Installs the build into a temporary prefix and checks what a user's system
# gets from it. Usage: run_install.sh CMAKE BUILD_DIR VERSION PROBE.qml LIBDIR
cmake=$1
build=$2
version=$3
probe=$4
libdir=$5
prefix=$(realpath "$(mktemp -d)")
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# A folder in which only the program was built (scripts/run.sh builds no
# more) installs whole: each file of the build folder that `cmake --install`
# copies is either made by building the program or made by the configuration
# (no build step of ninja's makes it).
find "$build" -name cmake_install.cmake -exec awk '
    /file\(INSTALL / { statement = ""; inside = 1 }
    inside { statement = statement " " $0 }
    inside && /\)[[:space:]]*$/ {
        inside = 0
        sub(/.* FILES /, "", statement)
        while (match(statement, /"[^"]*"/)) {
            print substr(statement, RSTART + 1, RLENGTH - 2)
            statement = substr(statement, RSTART + RLENGTH)
        }
    }' {} + | sed -n "s|^$build/||p" | sort -u >"$prefix.installed"
ninja -C "$build" -t targets all | sed 's/: [^:]*$//' | sort -u >"$prefix.outputs"
# Every file that building the program makes (a library's links to its file
# are made with it).
ninja -C "$build" -t graph TamseloConnect | sed -n 's/.*\[label="\(.*\)"\]$/\1/p' |
    sort -u >"$prefix.program"
missing=$(comm -12 "$prefix.installed" "$prefix.outputs" | while read -r f; do
    grep -qxF "$f" "$prefix.program" && continue
    [ -L "$build/$f" ] && grep -qxF "${f%/*}/$(readlink "$build/$f")" "$prefix.program" && continue
    echo "$f"
done)
rm -f "$prefix.installed" "$prefix.outputs" "$prefix.program"
[ -z "$missing" ] || fail "building the program does not make what cmake --install copies: $missing"

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
program=$prefix/bin/TamseloConnect
desktop=$prefix/share/applications/tamseloconnect.desktop
metainfo=$prefix/share/metainfo/example.tamselo.TamseloConnect.metainfo.xml
for f in "$program" "$prefix/bin/tamseloconnect-set-installer-password" \
    "$prefix/share/man/man1/TamseloConnect.1.gz" \
    "$prefix/share/man/man1/tamseloconnect-set-installer-password.1.gz" "$desktop" "$metainfo" \
    "$prefix/$libdir/libkx_qitems.so" "$prefix/$libdir/libkxbusupdater.so" \
    "$prefix/$libdir/libkxbus_system.so" "$prefix/$libdir/tamseloconnect/labelscan/libkx_labelcamera.so"; do
    [ -e "$f" ] || fail "not installed: ${f#"$prefix"/}"
done

# The menu entry names an icon that the prefix's icon theme holds.
desktop-file-validate "$desktop" || fail "desktop-file-validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -n "$icon" ] || fail "the desktop file names no icon"
[ -e "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "icon $icon is not in the hicolor theme"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

# The item tree and the bus libraries come from the prefix, not from the build folder.
for lib in libkx_qitems.so libkxbusupdater.so libkxbus_system.so; do
    where=$(ldd "$program" | sed -n "s/^[[:space:]]*$lib[^ ]* => \([^ ]*\).*/\1/p")
    [ -n "$where" ] && where=$(realpath "$where")
    case "$where" in
        "$prefix/$libdir"/*) ;;
        *) fail "$lib loaded from '${where:-nowhere}'" ;;
    esac
done

out=$("$program" --version) || fail "--version exited with $?"
case "$out" in
    *"v$version"*) ;;
    *) fail "--version printed '$out'" ;;
esac

# Started from the prefix, the window's pages load and pass the probe, with
# the program's own plugins from the prefix, not from the build folder.
log=$(mktemp)
env -u QT_PLUGIN_PATH TAMSELO_QML_PROBE="$probe" timeout 60 "$program" >"$log" 2>&1 || {
    cat "$log"
    fail "the installed program did not pass its probe"
}

# On an X display the desktop gets the window's icon (_NET_WM_ICON's pixels).
"$(cd "$(dirname "$0")/.." && pwd)/with-xvfb.sh" sh -c '
    QT_QPA_PLATFORM=xcb "$1" >"$2" 2>&1 &
    app=$!
    for _ in $(seq 150); do
        for id in $(xwininfo -root -children 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"Tamselo.*/\1/p"); do
            if xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q "^_NET_WM_ICON(CARDINAL)"; then
                echo "ICON SET"
                kill $app
                wait $app
                exit 0
            fi
        done
        sleep 0.1
    done
    kill $app
    wait $app
' sh "$program" "$log" >"$log.x" 2>&1
grep -q "ICON SET" "$log.x" || {
    cat "$log" "$log.x"
    fail "the window has no icon"
}
rm -f "$log" "$log.x"
echo "PASS"
