#!/bin/sh
# At 150 % on a 1920 x 1200 screen the surface's natural size does not fit;
# the unit window must open at the largest 4:3 size that does, not clipped
# by Qt to a squashed 1.6:1, and wholly on the screen.
#   window_fits_screen.sh BUILD_DIR
build=$1
. "$(dirname "$0")/xsession.sh"

start_x 1920x1200
start_unit
make_profile "127.0.0.1:$port"
QT_SCALE_FACTOR=1.5
export QT_SCALE_FACTOR
start_program --connect "127.0.0.1:$port"

wait_for_surface
eval "$(xdotool getwindowgeometry --shell "$unit")"
echo "unit window: ${WIDTH} x ${HEIGHT} at ${X},${Y} on 1920 x 1200 at 150 %"
# Within 2 % of 4:3 (the view's frame adds a few pixels to both sides).
awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    ratio = w / h; exit !(ratio > 4 / 3 * 0.98 && ratio < 4 / 3 * 1.02) }' ||
    fail "the unit window opened at ${WIDTH} x ${HEIGHT}, not 4:3"
# As large as the screen allows: more than the two thirds Qt would clip to.
[ "$HEIGHT" -gt 900 ] && [ "$HEIGHT" -le 1200 ] ||
    fail "the unit window is ${HEIGHT} pixels high on a 1200 pixel screen"
# Its bottom rows were cut off when the window manager placed it where the
# main window is.
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1200 ] ||
    fail "the unit window at ${X},${Y} (${WIDTH} x ${HEIGHT}) runs off the 1920 x 1200 screen"
