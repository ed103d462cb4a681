#!/bin/sh
# The Debian packages of a built folder, as scripts/build-deb.sh makes them
# (the build makes them once, pack_build.sh), checked as a user's system gets
# them: what each holds, lintian without errors, what apt installs for the
# README's install lines on a fresh Debian 12 (resolved offline, with this
# machine's installed packages as the archive), and in a throw-away root of
# those packages the program with its plugins, the installer password command
# and a host built against the -dev packages, each using nothing but what
# those packages bring.
# Usage: run_package.sh SOURCE_DIR BUILD_DIR VERSION LIBDIR PACKAGES_DIR
src=$1
build=$2
version=$3
libdir=$4
packages=$5
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# The packages in dist/, where the README's install lines take them from.
dist=$work/dist
sh "$src/tests/app/install/pack_build.sh" "$src" "$build" "$packages" "$dist" ||
    fail "pack_build.sh"
[ "$(cat "$dist/status")" = 0 ] || {
    cat "$dist/build-deb.log"
    fail "scripts/build-deb.sh failed (lintian errors fail it)"
}
arch=$(dpkg --print-architecture)
deb() { echo "$dist/$1_${version}-1_$arch.deb"; }
program=tamseloconnect
libraries="libkx-qitems1 libkxbusupdater1 libkxbus-system1"
devs="libkx-qitems-dev libkxbusupdater-dev libkxbus-system-dev"
for p in $program $libraries $devs; do
    [ -f "$(deb $p)" ] || fail "no package $p"
    echo "== $p"
    dpkg -c "$(deb $p)" | awk '{ print $6, $7, $8 }' | tee "$work/$p.list"
done
[ "$(ls "$dist"/*.deb | wc -l)" -eq 7 ] || fail "other packages: $(ls "$dist")"

has() { grep -qx "\./$2.*" "$work/$1.list" || fail "$1 lacks /$2"; }
lacks() { ! grep -q "^\./$2" "$work/$1.list" || fail "$1 holds /$2"; }
for p in $program $libraries $devs; do
    has $p usr/share/doc/$p/copyright
    has $p usr/share/doc/$p/changelog.Debian.gz
done
private=usr/lib/$libdir/tamseloconnect
has $program usr/bin/TamseloConnect
has $program usr/bin/tamseloconnect-set-installer-password
has $program $private/labelscan/libkx_labelcamera.so
has $program $private/logconverter/libkx_logconverter.so
has $program $private/qml/com/duraraverodiz/graphs/qmldir
has $program usr/share/man/man1/TamseloConnect.1.gz
has $program usr/share/man/man1/tamseloconnect-set-installer-password.1.gz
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

# The copyright file names the licence of each piece of others' work that
# the tree carries with its licence (ext/*/LICENSE), with the licence's text.
dpkg-deb --fsys-tarfile "$(deb $program)" |
    tar -xOf - ./usr/share/doc/$program/copyright >"$work/copyright"
for licence in "$src"/ext/*/LICENSE; do
    dir=${licence%/LICENSE}
    dir=ext/${dir##*/}
    grep -qx "Files: $dir/\*" "$work/copyright" || fail "the copyright file has no Files: $dir/*"
    grant=$(grep -m1 -i -e '^permission' -e '^licensed' "$licence" | tr -d '\r')
    grep -qF " $grant" "$work/copyright" || fail "the copyright file lacks the licence of $dir"
done

# The README's install lines, run by apt on a fresh Debian 12: the archive is
# this machine's installed packages (a local source, so nothing leaves the
# machine), the system starts with nothing but the required packages.
apt=$work/apt
mkdir -p "$apt/archive" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" \
    "$apt/preferences"
awk 'BEGIN { RS = ""; FS = "\n" }
    /\nStatus: install ok installed/ {
        for (i = 1; i <= NF; ++i) {
            if ($i ~ /^(Status|Conffiles|Config-Version):/) { skip = 1; continue }
            if ($i ~ /^ / && skip) continue
            skip = 0
            print $i
        }
        print "Filename: ./unused.deb\nSize: 1\n"
    }' /var/lib/dpkg/status >"$apt/archive/Packages"
required=$(awk 'BEGIN { RS = ""; FS = "\n" }
    /\nStatus: install ok installed/ && /\nPriority: required/ { sub(/^Package: /, "", $1); print $1 }' \
    /var/lib/dpkg/status)
echo "deb [trusted=yes] file:$apt/archive ./" >"$apt/sources.list"
: >"$apt/status"
cat >"$apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/parts";
Dir::Etc::parts "$apt/parts";
Dir::Etc::preferences "$apt/preferences/none";
Dir::Etc::preferencesparts "$apt/preferences";
Dir::State "$apt/";
Dir::State::lists "$apt/lists/";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache/";
Debug::NoLocking "true";
APT::Install-Recommends "false";
EOF
export APT_CONFIG="$apt/apt.conf"
apt-get update -qq >"$apt/update.log" 2>&1 || {
    cat "$apt/update.log"
    fail "apt-get update of the local archive"
}
# fresh_install NAME ARGUMENTS...: what apt installs on the fresh system for
# `apt install ARGUMENTS` (run in $work, where ./dist/ is), in $work/NAME.set.
fresh_install() {
    name=$1
    shift
    # shellcheck disable=SC2086
    (cd "$work" && apt-get -s install $required $*) >"$work/$name.apt" 2>&1 || {
        cat "$work/$name.apt"
        fail "apt cannot install $*"
    }
    sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/$name.apt" | sort -u >"$work/$name.set"
}
readme_installs=$(sed -n '/^### Installing it/,/^### /p' "$src/README.md" | tr '\n' ' ' |
    tr -s ' ' | grep -o 'sudo apt install [^`]*' | sed 's/^sudo apt install //')
[ "$(echo "$readme_installs" | wc -l)" -eq 2 ] ||
    fail "the README's install section has not two apt lines: $readme_installs"
user_line=$(echo "$readme_installs" | sed -n 1p)
dev_line=$(echo "$readme_installs" | sed -n 2p)
# names LINE: the packages of the files that the line's patterns name.
names() {
    # shellcheck disable=SC2086
    (cd "$work" && for f in $1; do
        [ -f "$f" ] || fail "'$f' of the README's '$1' names no package"
        dpkg-deb -f "$f" Package
    done) | sort | tr '\n' ' '
}
[ "$(names "$user_line")" = "libkx-qitems1 libkxbus-system1 libkxbusupdater1 tamseloconnect " ] ||
    fail "the README's install line '$user_line' installs $(names "$user_line")"
[ "$(names "$dev_line")" = "libkx-qitems-dev libkx-qitems1 libkxbus-system-dev libkxbus-system1 libkxbusupdater-dev libkxbusupdater1 " ] ||
    fail "the README's -dev line '$dev_line' installs $(names "$dev_line")"
# shellcheck disable=SC2086
fresh_install user $user_line
if grep -e '-dev$' "$work/user.set" >"$work/user.dev"; then
    fail "the README's install line brings development packages: $(tr '\n' ' ' <"$work/user.dev")"
fi
# A host's developer brings the compiler, CMake, Ninja and pkg-config.
# shellcheck disable=SC2086
fresh_install host build-essential cmake ninja-build pkg-config $dev_line

# outside SET FILES: each file of FILES (one a line) that belongs to a package
# of this system outside SET (a file of the packages' root is theirs). The
# file is looked up under the path it was used by and where that leads, each
# under its other name of the merged /usr, as dpkg knows some files by one.
outside() {
    grep '^/' "$2" | grep -v -e "^$work/" | sort -u >"$work/used"
    realpath -s -m $(cat "$work/used") >"$work/used.plain"
    realpath -m $(cat "$work/used") >"$work/used.real"
    paste "$work/used" "$work/used.plain" "$work/used.real" | awk -F '\t' '{
        for (i = 2; i <= 3; ++i) {
            p = $i
            print $1 "\t" p
            if (p ~ /^\/usr\/(lib|lib64|bin|sbin)\//) print $1 "\t" substr(p, 5)
            else if (p ~ /^\/(lib|lib64|bin|sbin)\//) print $1 "\t/usr" p
        }
    }' | sort -u >"$work/used.variants"
    cut -f2 "$work/used.variants" | sort -u | xargs dpkg-query -S 2>/dev/null |
        grep -v '^diversion by ' | sed -n 's/^\(.*\): \(\/.*\)$/\2\t\1/p' >"$work/used.owners"
    awk -F '\t' -v set="$1" '
        BEGIN { while ((getline name <set) > 0) inset[name] = 1 }
        FILENAME == ARGV[1] { owners[$1] = $2; next }
        ($2 in owners) {
            n = split(owners[$2], names, ", ")
            ok = 0
            for (i = 1; i <= n; ++i) {
                sub(/:.*/, "", names[i])
                if (names[i] in inset) ok = 1
            }
            if (!ok) print $1 " (" owners[$2] ")"
        }' "$work/used.owners" "$work/used.variants" | sort -u
}

# The throw-away root: the packages of the README's install line.
root=$work/root
# shellcheck disable=SC2086
for f in $(cd "$work" && realpath $user_line); do
    dpkg -x "$f" "$root"
done
# Stripped: no symbol table and no debug information in any binary.
stripped() {
    find "$root" -type f | while read -r f; do
        if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
            if readelf -S "$f" | grep -q -e '\.symtab' -e '\.debug_info'; then
                echo "not stripped: ${f#"$root"}"
            fi
        fi
    done >"$work/unstripped"
    [ ! -s "$work/unstripped" ] || fail "$(cat "$work/unstripped")"
}
stripped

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

# The installer password, set by the root's command as a user sets it, is
# the one the program from the root then asks for.
config=$work/config
setpassword=$root/usr/bin/tamseloconnect-set-installer-password
printf 'Kvt\n' | XDG_CONFIG_HOME=$config "$setpassword" || fail "the password command exited with $?"
printf 'K t\n' | XDG_CONFIG_HOME=$config "$setpassword" 2>"$work/refused" &&
    fail "the password command took 'K t'"
grep -q "^tamseloconnect-set-installer-password: " "$work/refused" ||
    fail "the password command refused with '$(cat "$work/refused")'"
env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH XDG_CONFIG_HOME="$config" \
    TAMSELO_QML_PROBE="$src/tests/app/install/probe_installed.qml" \
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" timeout 60 "$bin" >"$work/probe.log" 2>&1 || {
    cat "$work/probe.log"
    fail "the program from the root did not pass its probe"
}
# Everything it loaded came with the packages that apt installs for the line.
sed -n 's/.*calling init: //p' "$work"/loaded.* >"$work/loaded"
outside "$work/user.set" "$work/loaded" >"$work/missing"
[ ! -s "$work/missing" ] ||
    fail "the program loaded what the README's packages do not bring: $(cat "$work/missing")"

# A host built against the root's -dev packages, through the CMake packages
# and through pkg-config, runs with the root's libraries.
# shellcheck disable=SC2086
for f in $(cd "$work" && realpath $dev_line); do
    dpkg -x "$f" "$root"
done
stripped
host=$work/host
env -u LD_LIBRARY_PATH CXX=g++ PKG_CONFIG_PATH="$root/usr/lib/$libdir/pkgconfig" \
    cmake -S "$src/tests/app/install/package-host" -B "$host" -G Ninja \
    -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_EXE_LINKER_FLAGS=-Wl,--trace >"$work/host.log" 2>&1 &&
    cmake --build "$host" >"$work/host-build.log" 2>&1 || {
    cat "$work/host.log" "$work/host-build.log"
    fail "the host did not build"
}
for hostprogram in packagehost packagehost-pc; do
    # The folder of the headers, as the host's compile line names it.
    include=$(sed -n "/^build CMakeFiles\/$hostprogram\.dir\//,/^$/p" "$host/build.ninja" |
        grep -o -e "-I[^ ]*include/tamseloconnect" -e "-isystem [^ ]*include/tamseloconnect" |
        head -1 | sed 's/^-I//; s/^-isystem //')
    [ "$(realpath "${include:-/nowhere}")" = "$root/usr/include/tamseloconnect" ] ||
        fail "$hostprogram took its headers from '${include:-nowhere}'"
    host_out=$(LD_LIBRARY_PATH="$root/usr/lib/$libdir" "$host/$hostprogram") ||
        fail "$hostprogram exited with $?: $host_out"
    case "$host_out" in
        *"updater KxbusUpdater"*"error 1 "?*) ;;
        *) fail "$hostprogram printed '$host_out'" ;;
    esac
    LD_LIBRARY_PATH="$root/usr/lib/$libdir" ldd "$host/$hostprogram" >"$work/$hostprogram.ldd"
    where=$(sed -n 's/^[[:space:]]*libkxbus_system.so[^ ]* => \([^ ]*\).*/\1/p' "$work/$hostprogram.ldd")
    case "$(realpath "${where:-/nowhere}")" in
        "$root"/*) ;;
        *) fail "$hostprogram loads libkxbus_system from '${where:-nowhere}'" ;;
    esac
    sed -n 's/.* => \(\/[^ ]*\).*/\1/p' "$work/$hostprogram.ldd" >>"$work/host.used"
done
# What the host's build used came with the packages that apt installs for the
# -dev line beside the host's own tools: the headers it compiled, the files
# it linked, the CMake packages of what the root's CMake packages look for
# (their Qt components) and the pkg-config files the root's name.
ninja -C "$host" -t deps | sed -n 's/^    //p' >>"$work/host.used"
grep -o '/[^ ()]*' "$work/host-build.log" >>"$work/host.used"
qt=$(sed -n 's/^set(_tc_qt "\(.*\)")$/\1/p' "$root"/usr/lib/$libdir/cmake/*/*Config.cmake | tr ';' '\n' |
    sort -u)
[ -n "$qt" ] || fail "the root's CMake packages name no Qt component"
for component in "" $qt; do
    dir=$(sed -n "s/^Qt6${component}_DIR:PATH=//p" "$host/CMakeCache.txt")
    [ -f "$dir/Qt6${component}Config.cmake" ] || fail "the host found no Qt6${component}"
    echo "$dir/Qt6${component}Config.cmake" >>"$work/host.used"
done
for module in $(sed -n 's/^Requires: //p' "$root"/usr/lib/$libdir/pkgconfig/*.pc | tr ' ' '\n' | sort -u); do
    [ -f "$root/usr/lib/$libdir/pkgconfig/$module.pc" ] && continue
    PKG_CONFIG_PATH="$root/usr/lib/$libdir/pkgconfig" pkg-config --path "$module" >>"$work/host.used" ||
        fail "pkg-config finds no $module"
done
outside "$work/host.set" "$work/host.used" >"$work/missing"
[ ! -s "$work/missing" ] ||
    fail "the host used what the README's -dev packages do not bring: $(cat "$work/missing")"
echo "PASS"
