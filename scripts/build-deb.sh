#!/usr/bin/env bash
# Builds the Debian packages: tamseloconnect (the program), and for each of
# the project's shared libraries a run-time package named after its soname
# and a -dev package (cmake/TcPackage.cmake), then checks them with lintian,
# whose errors fail the run.
#
#   scripts/build-deb.sh              optimised build in build-deb/ (the
#                                     program and what it installs, no tests),
#                                     packages in dist/
#   scripts/build-deb.sh [-z TYPE] BUILD OUT
#                                     packs the already built folder BUILD
#                                     into OUT (the test build does this,
#                                     with -z gzip: the packages' compression,
#                                     xz by default, is dpkg's business and
#                                     xz alone takes half of the packing)
#
# Install them as README.md says.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compression=()
if [ "${1:-}" = -z ] && [ $# -ge 2 ]; then
    compression=(-D "CPACK_DEBIAN_COMPRESSION_TYPE=$2")
    shift 2
fi
if [ $# -eq 0 ] && [ ${#compression[@]} -eq 0 ]; then
    cd "$root"
    ./scripts/install-deps.sh
    . scripts/env.sh
    tc_configure build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTC_BUILD_TESTS=OFF \
        -DTC_BUILD_BENCH=OFF
    cmake --build build-deb -j "$TC_JOBS"
    build=$root/build-deb
    out=$root/dist
elif [ $# -eq 2 ]; then
    build=$(realpath "$1")
    out=$2
else
    sed -n '2,18s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi

mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/*.deb
# CPack stages every package below OUT, not in the build folder.
(cd "$build" && cpack -G DEB -B "$out" "${compression[@]}") >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
rm -rf "$out/_CPack_Packages"
# As root lintian warns that it runs as root; that line is no finding.
lintian --fail-on error --tag-display-limit 0 "$out"/*.deb 2>&1 |
    grep -v '^running with root privileges' || [ "${PIPESTATUS[0]}" -eq 0 ]
ls "$out"/*.deb
