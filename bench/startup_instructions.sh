#!/bin/sh
# Instructions from process start to the first frame, counted by callgrind:
# the program's window run beside the bare Qt Quick Controls application
# (and the bare one with the web-view module readied), the window run with an
# English and with a German system (its translation loaded). Unlike wall time this
# figure holds steady on a busy machine. Each program ends itself right after
# its first frame (TAMSELO_REPORT_FIRST_FRAME=exit), offscreen, with fresh
# settings, data and cache folders.
#
# Usage: bench/startup_instructions.sh [BUILD_DIR] [KEEP_DIR]
# Prints, per program, the instructions of the GUI thread and of all threads
# in millions, and the ratios to the bare application. With KEEP_DIR the
# callgrind files stay there for callgrind_annotate --inclusive=yes.
set -eu

build=${1:-build}
keep=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count NAME PROGRAM [LANGUAGE]: prints "NAME GUI_THREAD ALL_THREADS"
# (instructions); LANGUAGE is the system's, with English number notation.
count() {
    name=$1 program=$2 language=${3:-}
    home="$work/$name"
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/tmp" "$home/out"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" TMPDIR="$home/tmp" QT_QPA_PLATFORM=offscreen \
        TAMSELO_REPORT_FIRST_FRAME=exit \
        env ${language:+LC_ALL=en_US.UTF-8 LANGUAGE=$language} \
        valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file="$home/out/callgrind.out.%p" "$program" \
        >"$home/log" 2>&1 || true
    if ! grep -q '^first frame swapped' "$home/log"; then
        echo "$name: no first frame" >&2
        tail -20 "$home/log" >&2
        exit 1
    fi
    gui=0 all=0
    for f in "$home"/out/callgrind.out.*; do
        n=$(sed -n 's/^summary: \([0-9]*\).*/\1/p' "$f")
        all=$((all + n))
        case $f in *-01) gui=$n ;; esac
    done
    [ -n "$keep" ] && mkdir -p "$keep/$name" && cp "$home"/out/* "$keep/$name/"
    echo "$name $gui $all"
}

bare=$(count bare "$build/bench/bare_quick_app")
web=$(count bare_webview "$build/bench/bare_quick_webview_app")
app=$(count app "$build/src/app/TamseloConnect" en)
german=$(count app_german "$build/src/app/TamseloConnect" de)

printf '%s\n%s\n%s\n%s\n' "$bare" "$web" "$app" "$german" | awk '
    NR == 1 { bg = $2; ba = $3 }
    { printf "%-13s GUI thread %7.1f M (x%.2f)   all threads %7.1f M (x%.2f)\n",
              $1, $2 / 1e6, $2 / bg, $3 / 1e6, $3 / ba }'
