#!/bin/sh
# The program quits while its QML engine is still compiling components asked
# for asynchronously, which are made of further components: the quit must
# end with 0, not crash. The components are written anew for each run, so
# no disk cache has them.
# Usage: run_quit_while_loading.sh PROGRAM PROBE.qml
program=$1
probe=$2
work=$(mktemp -d)
. "$(dirname "$0")/probe_common.sh"

# FILE LINES [CHILD...]: an item of LINES bindings and as many functions,
# holding one of each CHILD.
make_component() {
    file=$1
    lines=$2
    shift 2
    {
        echo "import QtQuick"
        echo "Item {"
        i=0
        while [ $i -lt "$lines" ]; do
            echo "    property int p$i: $i + (p0 > 3 ? 1 : 2)"
            echo "    function f$i(a) { let s = 0; for (let k = 0; k < a; ++k) s += k * $i; return s + p$i }"
            i=$((i + 1))
        done
        for child in "$@"; do
            echo "    $child {}"
        done
        echo "}"
    } >"$work/$file"
}
make_component Part11.qml 150
for n in 10 9 8 7 6 5 4 3 2 1 0; do
    make_component "Part$n.qml" 150 "Part$((n + 1))"
done
make_component Whole.qml 100 Part0 Part3 Part6 Part9
cp "$probe" "$work/probe.qml"

XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    TAMSELO_QML_PROBE="$work/probe.qml" run_offscreen "$program"
# A quit after the loading had ended would show nothing.
if ! grep -Eq "PROBE DONE, still loading [1-9]" "$work/out.log"; then
    echo "FAIL: the components were no longer loading at the quit"
    exit 1
fi
