# Sourced by the scripts that run the real program with langatewaysim in a
# namespace of their own.
#   enter_namespace KINDS SCRIPT ARGS...  runs SCRIPT --inside ARGS in new
#                                         namespaces (unshare's letters: n,
#                                         nm), as a user namespace's root
#                                         when not root; exits 77 where none
#                                         can be made
#   loopback_multicast                    loopback up, carrying the SSDP group
#   wait_for PATH                         waits up to 15 s for PATH to exist;
#                                         fails when it does not
#   start_lan_gateway SIM CHILD CHILD     langatewaysim in $work with the
#                                         password $password, its pid in $sim,
#                                         its portal id in $identifier;
#                                         returns 1 when it does not come up
enter_namespace() {
    kinds=$1
    shift
    if [ "$(id -u)" = 0 ]; then
        isolate="unshare -$kinds"
    else
        isolate="unshare -r$kinds"
    fi
    if ! $isolate true 2>/dev/null; then
        echo "SKIP: no namespace (unshare -$kinds)"
        exit 77
    fi
    script=$1
    shift
    exec $isolate sh "$script" --inside "$@"
}

loopback_multicast() {
    ip link set lo up &&
        ip link set lo multicast on &&
        ip route add 224.0.0.0/4 dev lo
}

wait_for() {
    i=0
    while [ ! -e "$1" ] && [ $i -lt 150 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    [ -e "$1" ]
}

start_lan_gateway() {
    "$1" --ready "$work/ready" --password "$password" "$2" "$3" >"$work/sim.log" 2>&1 &
    sim=$!
    if ! wait_for "$work/ready"; then
        cat "$work/sim.log"
        echo "FAIL: the gateway did not come up"
        return 1
    fi
    identifier=$(head -n 1 "$work/ready")
}
