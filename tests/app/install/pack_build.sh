#!/bin/sh
# The Debian packages of a built folder, made once for what it installs: packs
# BUILD into OUT with scripts/build-deb.sh (gzip-compressed, see there) unless
# OUT already holds the packages of what BUILD installs now, and copies them,
# with the packing's log and status, into COPY when given. The build runs it
# after the program is linked, so that tst_debian_packages finds them made;
# the test runs it too, which then costs only the comparison.
#
# Usage: pack_build.sh SOURCE_DIR BUILD OUT [COPY]
# OUT/status holds build-deb.sh's exit status (lintian errors fail it) and
# OUT/build-deb.log what it printed: a failure is the test's to report, not
# the build's.
set -eu
src=$1
build=$2
out=$3
copy=${4:-}
mkdir -p "$out"
exec 9>"$out.lock"
flock 9

# What the packages are made of: the files `cmake --install` puts below a
# prefix, CPack's configuration (names, descriptions, dependencies), the
# packages' own documents and maintainer files, and this packing.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
sum=$({
    tar -C "$stage" --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - .
    cat "$build/CPackConfig.cmake" "$build"/package-doc/* "$src"/cmake/package/* \
        "$src/scripts/build-deb.sh" "$0"
} | md5sum | cut -d' ' -f1)

if [ "$(cat "$out/inputs" 2>/dev/null)" != "$sum" ]; then
    rm -f "$out/inputs"
    status=0
    "$src/scripts/build-deb.sh" -z gzip "$build" "$out/debs" >"$out/build-deb.log" 2>&1 || status=$?
    echo $status >"$out/status"
    echo "$sum" >"$out/inputs"
fi
if [ -n "$copy" ]; then
    mkdir -p "$copy"
    cp "$out"/debs/*.deb "$out/build-deb.log" "$out/status" "$copy"/ 2>/dev/null || true
fi
