#!/bin/sh
# A held key is one press, as the X server delivers it: D held down three
# times for two seconds (the server repeats it about 25 times a second)
# drops nothing, while D, D typed within a second drops the line once. Both
# cores are kept busy during the holds, where Qt most often fails to flag
# the server's repeats.
#   held_keys.sh BUILD_DIR
build=$1
. "$(dirname "$0")/xsession.sh"

start_x 1280x1024
start_unit
make_profile "127.0.0.1:$port"
start_program --connect "127.0.0.1:$port"

wait_for_surface
xdotool windowactivate --sync "$unit"

# HOLD goes to the unit whatever the line's state, so H tells when the
# program has handled every key before it: the unit logs in order.
holds=0
sentinel() {
    holds=$((holds + 1))
    xdotool key h
    wait_for '[ "$(unit_logged "command=hold")" -ge "$holds" ]' "HOLD number $holds"
}
# Until the lines are there, Down selects nothing and H does nothing.
tries=0
until [ "$(unit_logged "command=hold")" -ge 1 ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "no line could be selected"
    xdotool key Down h
    sleep 0.3
done
holds=$(unit_logged "command=hold")

start_load
for _ in 1 2 3; do
    xdotool keydown d
    sleep 2
    xdotool keyup d
    sleep 0.5
done
stop_load
sentinel
drops=$(unit_logged "command=drop")
[ "$drops" -eq 0 ] || fail "three held D keys sent $drops drops"

xdotool key d
sleep 0.2
xdotool key d
sentinel
drops=$(unit_logged "command=drop")
[ "$drops" -eq 1 ] || fail "D, D sent $drops drops, not one"
echo "held D: no drop; D, D: one drop"
