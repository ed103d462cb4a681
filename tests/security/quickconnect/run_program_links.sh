#!/bin/sh
# The program takes a QR link from its command line and a second one from a
# second start, which hands it over and exits; both fill QuickConnectFromQR.
# No line of the program's output shows an encrypted part or a PIN.
# Usage: run_program_links.sh PROGRAM PROBE.qml PYTHON MAKE_QR_PAYLOAD.py
#        (TMPDIR is the test's own folder)
program=$1
probe=$2
python=$3
maker=$4
key=8271946305718249
pin=918273
e1=$("$python" "$maker" --key $key --serial HQ2217AAAAA --payload "pA3C0:P$pin:wHome") || exit 1
e2=$("$python" "$maker" --key $key --serial HQ2217BBBBB --payload "p1:P$pin" --alphabet std) || exit 1
first="tamselo-connect://qtc?n=BPP1&s=HQ2217AAAAA&e=$e1"
second="tamselo-connect://qtc?n=BPP2&s=HQ2217BBBBB&e=$e2"
out=$(mktemp)
TAMSELO_QML_PROBE=$probe "$program" "$first" >"$out" 2>&1 &
pid=$!
socket="${TMPDIR:-/tmp}/tamselo-connect-url"
i=0
while [ ! -S "$socket" ] && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -S "$socket" ]; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "FAIL: the program never listened on $socket"
    exit 1
fi
# The first link is taken before the second is sent: the second replaces it.
i=0
while ! grep -q "PROBE QC HQ2217AAAAA" "$out" && kill -0 $pid 2>/dev/null && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
timeout 10 "$program" "$second"
code=$?
if [ $code -ne 0 ]; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "FAIL: the second start exited with $code"
    exit 1
fi
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    cat "$out"
    echo "FAIL: the program did not take both links"
    exit 1
fi
wait $pid
code=$?
cat "$out"
status=0
[ $code -eq 0 ] || { echo "FAIL: the program exited with $code"; status=1; }
grep -qF "PROBE QC HQ2217AAAAA BPP1 41920" "$out" || { echo "FAIL: first link"; status=1; }
grep -qF "PROBE QC HQ2217BBBBB BPP2 1" "$out" || { echo "FAIL: second link"; status=1; }
for secret in "$e1" "$e2" "$pin"; do
    if grep -qF -- "$secret" "$out"; then
        echo "FAIL: the output shows a secret"
        status=1
    fi
done
exit $status
