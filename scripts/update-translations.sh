#!/bin/sh
# Brings the translation sources in resources/translations/ up to date with
# the texts of qml/ and src/: new texts are added unfinished, texts no longer
# in the code are dropped, and locations are written relative to the file so
# that the output does not depend on where the tree is checked out. The
# English file is then filled with the source texts themselves.
#
#   scripts/update-translations.sh            update every language file
#   scripts/update-translations.sh OUT.ts     write one file elsewhere (checks,
#                                             or after filling a file by hand)
#
# Texts that pages show from data files come from src/app/i18n/DataTexts.cpp,
# which the first form regenerates; the second only checks that it is current,
# so that a check never writes into the tree.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
langs="cs da de en es fi fr it ja ko nl pl pt ro ru sv tr uk vi zh"

if [ $# -gt 0 ]; then
    files="$*"
    python3 "$root/scripts/translation-data-texts.py" --check
else
    files=
    for l in $langs; do
        files="$files $root/resources/translations/tamseloconnect_$l.ts"
    done
    python3 "$root/scripts/translation-data-texts.py"
fi

cd "$root"
# shellcheck disable=SC2086
"$lupdate" -silent -no-obsolete -locations relative -extensions qml,js,cpp,h \
    qml src -ts $files

for f in $files; do
    case "$f" in
    *_en.ts)
        python3 "$root/scripts/fill-english-translation.py" "$f"
        # lupdate writes the file back in its own layout.
        "$lupdate" -silent -no-obsolete -locations relative -extensions qml,js,cpp,h \
            qml src -ts "$f"
        ;;
    esac
done
