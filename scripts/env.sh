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
