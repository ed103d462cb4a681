#!/bin/sh
# Builds the Debian packages from a built folder (scripts/build-deb.sh, which
# fails on lintian errors), lists what each holds, unpacks them all into a
# throw-away root and checks there what a user's system gets: the layout, no
# symbols left in the binaries, the program starting from the root with its
# plugins and QML module, and a host built against the -dev packages.
# Usage: run_package.sh SOURCE_DIR BUILD_DIR VERSION LIBDIR PROBE.qml
src=$1
build=$2
version=$3
libdir=$4
probe=$5
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

"$src/scripts/build-deb.sh" "$build" "$work/debs" || fail "scripts/build-deb.sh"
arch=$(dpkg --print-architecture)
deb() { echo "$work/debs/$1_${version}-1_$arch.deb"; }
program=tamseloconnect
libraries="libkx-qitems1 libkxbusupdater1 libkxbus-system1"
devs="libkx-qitems-dev libkxbusupdater-dev libkxbus-system-dev"
for p in $program $libraries $devs; do
    [ -f "$(deb $p)" ] || fail "no package $p"
    echo "== $p"
    dpkg -c "$(deb $p)" | awk '{ print $6, $7, $8 }' | tee "$work/$p.list"
done
[ "$(ls "$work"/debs/*.deb | wc -l)" -eq 7 ] || fail "other packages: $(ls "$work"/debs)"

has() { grep -qx "\./$2.*" "$work/$1.list" || fail "$1 lacks /$2"; }
lacks() { ! grep -q "^\./$2" "$work/$1.list" || fail "$1 holds /$2"; }
for p in $program $libraries $devs; do
    has $p usr/share/doc/$p/copyright
    has $p usr/share/doc/$p/changelog.Debian.gz
done
private=usr/lib/$libdir/tamseloconnect
has $program usr/bin/TamseloConnect
has $program $private/labelscan/libkx_labelcamera.so
has $program $private/logconverter/libkx_logconverter.so
has $program $private/qml/com/duraraverodiz/graphs/qmldir
has $program usr/share/man/man1/TamseloConnect.1.gz
for dir in usr/lib/qml usr/lib/labelscan usr/lib/logconverter usr/include usr/lib/$libdir/lib \
    usr/lib/$libdir/cmake usr/lib/$libdir/pkgconfig; do
    lacks $program $dir
done
has libkxbusupdater1 usr/lib/$libdir/libkxbusupdater.so.1
has libkxbus-system1 usr/lib/$libdir/libkxbus_system.so.1
has libkx-qitems1 usr/lib/$libdir/libkx_qitems.so.1
for p in $libraries; do
    lacks $p usr/include
    lacks $p usr/lib/$libdir/pkgconfig
done
has libkxbusupdater-dev usr/include/tamseloconnect/kxbusupdater/KxbusUpdater.h
has libkxbusupdater-dev usr/lib/$libdir/cmake/KxbusUpdater/KxbusUpdaterConfig.cmake
has libkxbusupdater-dev usr/lib/$libdir/pkgconfig/kxbusupdater.pc
has libkxbusupdater-dev "usr/lib/$libdir/libkxbusupdater.so -> "
has libkxbus-system-dev usr/lib/$libdir/cmake/KxbusSystem/KxbusSystemConfig.cmake
has libkxbus-system-dev usr/lib/$libdir/pkgconfig/kxbus_system.pc

# Depends: the library packages at this version, and what dpkg-shlibdeps
# found for Qt and the C library.
depends=$(dpkg-deb -f "$(deb $program)" Depends)
for d in "libkxbus-system1 (= ${version}-1)" "libkxbusupdater1 (= ${version}-1)" \
    "libkx-qitems1 (= ${version}-1)" "libqt6core6 (>=" "libc6 (>="; do
    case "$depends" in *"$d"*) ;; *) fail "tamseloconnect does not depend on $d: $depends" ;; esac
done
[ "$(dpkg-deb -f "$(deb libkxbus-system1)" Depends | grep -c 'libqt6core6 (>=')" -eq 1 ] ||
    fail "libkxbus-system1 has no Qt dependency"

root=$work/root
for f in "$work"/debs/*.deb; do
    dpkg -x "$f" "$root"
done
# Stripped: no symbol table and no debug information in any binary.
find "$root" -type f | while read -r f; do
    if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        if readelf -S "$f" | grep -q -e '\.symtab' -e '\.debug_info'; then
            echo "not stripped: ${f#"$root"}"
        fi
    fi
done >"$work/unstripped"
[ ! -s "$work/unstripped" ] || fail "$(cat "$work/unstripped")"

# The program from the root: the bus libraries of the root, its version, and
# the window's pages with its own plugins from the root's private folder.
bin=$root/usr/bin/TamseloConnect
for lib in libkx_qitems.so libkxbusupdater.so libkxbus_system.so; do
    where=$(env -u LD_LIBRARY_PATH ldd "$bin" | sed -n "s/^[[:space:]]*$lib[^ ]* => \([^ ]*\).*/\1/p")
    case "$(realpath "${where:-/nowhere}")" in
        "$root"/usr/lib/$libdir/*) ;;
        *) fail "$lib loaded from '${where:-nowhere}'" ;;
    esac
done
out=$(env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH "$bin" --version) || fail "--version exited with $?"
case "$out" in
    *"v$version"*) echo "$out" ;;
    *) fail "--version printed '$out'" ;;
esac
env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH TAMSELO_QML_PROBE="$probe" timeout 60 "$bin" \
    >"$work/probe.log" 2>&1 || {
    cat "$work/probe.log"
    fail "the program from the root did not pass its probe"
}

# A host built against the root's -dev packages, through the CMake packages
# and through pkg-config, runs with the root's libraries.
for variant in cmake pkgconfig; do
    dir=$work/host-$variant
    opt=
    [ $variant = pkgconfig ] && opt=-DPACKAGE_HOST_PKGCONFIG=ON
    env -u LD_LIBRARY_PATH PKG_CONFIG_PATH="$root/usr/lib/$libdir/pkgconfig" \
        cmake -S "$src/tests/app/install/package-host" -B "$dir" -G Ninja \
        -DCMAKE_PREFIX_PATH="$root/usr" $opt >"$work/host.log" 2>&1 &&
        cmake --build "$dir" >>"$work/host.log" 2>&1 || {
        cat "$work/host.log"
        fail "the $variant host did not build"
    }
    # The folder of the headers, as the host's compile line names it.
    include=$(grep -o -e "-I[^ ]*include/tamseloconnect" -e "-isystem [^ ]*include/tamseloconnect" \
        "$dir/build.ninja" | head -1 | sed 's/^-I//; s/^-isystem //')
    [ "$(realpath "${include:-/nowhere}")" = "$root/usr/include/tamseloconnect" ] ||
        fail "the $variant host took its headers from '${include:-nowhere}'"
    host_out=$(LD_LIBRARY_PATH="$root/usr/lib/$libdir" "$dir/packagehost") ||
        fail "the $variant host exited with $?: $host_out"
    case "$host_out" in
        *"updater KxbusUpdater"*"error 1 "?*) ;;
        *) fail "the $variant host printed '$host_out'" ;;
    esac
    where=$(LD_LIBRARY_PATH="$root/usr/lib/$libdir" ldd "$dir/packagehost" |
        sed -n 's/^[[:space:]]*libkxbus_system.so[^ ]* => \([^ ]*\).*/\1/p')
    case "$(realpath "${where:-/nowhere}")" in
        "$root"/*) ;;
        *) fail "the $variant host loads libkxbus_system from '${where:-nowhere}'" ;;
    esac
done
echo "PASS"
