# Sourced by the build scripts: one ccache outside the clone, so repeated
# builds of fresh clones stay incremental.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tamseloconnect-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
# Files are found by content, not by path, so a clone in a new folder hits.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=1
# The targets reuse a precompiled header; ccache caches such compilations
# only with these two relaxations.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
mkdir -p "$CCACHE_DIR"
TC_JOBS="${TC_JOBS:-$(nproc)}"

# tc_configure <build-dir> [-G <generator>] [-D<NAME>=<VALUE>...]
# Configures only when the folder is not configured yet or its cache lacks one
# of the given options; otherwise `cmake --build` re-runs the configuration by
# itself whenever a CMake file changed, and a start costs no re-configure.
tc_configure() {
    local dir=$1; shift
    local cache="$dir/CMakeCache.txt" needed=0 prev="" arg
    if [ ! -f "$cache" ]; then
        needed=1
    else
        for arg in "$@"; do
            case "$prev:$arg" in
                -G:*) grep -qxF "CMAKE_GENERATOR:INTERNAL=$arg" "$cache" || needed=1 ;;
                *:-D*=*)
                    local name=${arg#-D} value=${arg#*=}
                    name=${name%%=*}
                    grep -qE "^${name}(:[A-Z]+)?=${value}\$" "$cache" || needed=1 ;;
            esac
            prev=$arg
        done
    fi
    if [ "$needed" = 1 ]; then
        cmake -S . -B "$dir" "$@" >/dev/null
    fi
}
