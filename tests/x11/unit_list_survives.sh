#!/bin/sh
# A unit added through the dialog is on disk at once: killed without
# warning (SIGKILL, as a crash or a power cut), the program finds it again
# when started anew. A logout's SIGTERM quits the way closing the main
# window does: exit status 0, and the open unit window's geometry saved.
#   unit_list_survives.sh BUILD_DIR
build=$1
. "$(dirname "$0")/xsession.sh"

start_x 1280x1024
start_unit
make_profile
conf="$work/home/config/Orvane/ZAVI Zaverid Desktop.conf"
start_program
wait_for '[ -n "$(window_named "Orvane ZAVI Desktop Control")" ]' "the main window"
xdotool windowactivate --sync "$(window_named "Orvane ZAVI Desktop Control")"

# With the list empty, Tab goes from the table to Add.
xdotool key Tab space
wait_for '[ -n "$(window_named "Add a new ZAVI Zaverid Unit")" ]' "the Add dialog"
xdotool type --delay 30 "127.0.0.1"
xdotool key Tab
xdotool type --delay 30 "$port"
xdotool key Tab
xdotool type --delay 30 "demo"
xdotool key Return
wait_for '[ -z "$(window_named "Add a new ZAVI Zaverid Unit")" ]' "the Add dialog to close"
wait_for 'grep -q "^hostTable=" "$conf" 2>/dev/null' "the unit list to be written"

kill -KILL "$program"
wait "$program" 2>/dev/null || true

# Started again, it connects to the unit it was given: "No stored unit"
# would end it at once.
start_program --connect "127.0.0.1:$port"
wait_for_surface
if grep -q "geometry=" "$conf"; then
    fail "geometry stored before the program quit"
fi

kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM ended the program with status $status"
grep -q "geometry=" "$conf" || fail "SIGTERM left the unit window's geometry unsaved"
grep -q "^hostTable=" "$conf" || fail "the unit list is gone"
echo "added unit survived SIGKILL; SIGTERM quit normally and saved the geometry"
