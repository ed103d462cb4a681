#!/bin/sh
# Sets the installer password that protected settings pages ask for. The
# program keeps only a salted SHA-256 of the lower-cased password, as
# "sha256$<salt hex>$<digest hex>" under [Installer] PasswordHash in its
# configuration file; this writes that line and leaves the rest of the file
# as it is. Run it while the program is closed: a running program writes its
# configuration back when it quits.
#
# Usage: set-installer-password.sh [FILE]
# (installed with the program as the command
# tamseloconnect-set-installer-password, see its manual page)
# The password is read from standard input (asked for, without echo, on a
# terminal); letters and digits only, the case does not count. FILE defaults
# to the program's own configuration file of this user:
#   ${XDG_CONFIG_HOME:-$HOME/.config}/Tamselo Energy/Tamselo Connect.conf
set -eu

file=${1:-${XDG_CONFIG_HOME:-$HOME/.config}/Tamselo Energy/Tamselo Connect.conf}

if [ -t 0 ]; then
    printf 'Installer password: ' >&2
    stty -echo
    trap 'stty echo' EXIT
    IFS= read -r password || password=
    stty echo
    trap - EXIT
    printf '\n' >&2
else
    IFS= read -r password || true
fi
case $password in
'' | *[!A-Za-z0-9]*)
    echo "$(basename "$0"): the password must be letters or digits" >&2
    exit 1
    ;;
esac
password=$(printf '%s' "$password" | tr 'A-Z' 'a-z')

umask 077
mkdir -p "$(dirname "$file")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 16 /dev/urandom >"$work/salt"
salt=$(od -An -v -tx1 "$work/salt" | tr -d ' \n')
digest=$({ cat "$work/salt"; printf '%s' "$password"; } | sha256sum | cut -d' ' -f1)
line="PasswordHash=sha256\$$salt\$$digest"

# The line replaces any earlier one of the [Installer] group, which is made
# when the file has none.
[ -f "$file" ] || : >"$file"
awk -v line="$line" '
    /^\[.*\][ \t\r]*$/ {
        if (inside && !done) { print line; done = 1 }
        inside = ($0 ~ /^\[Installer\][ \t\r]*$/)
        print
        next
    }
    inside && /^[ \t]*PasswordHash[ \t]*=/ {
        if (!done) { print line; done = 1 }
        next
    }
    { print }
    END {
        if (!done) {
            if (!inside) { if (NR > 0) print ""; print "[Installer]" }
            print line
        }
    }' "$file" >"$work/conf"
# Written over in place, so the file keeps its owner and mode.
cat "$work/conf" >"$file"
echo "Installer password set in $file" >&2
