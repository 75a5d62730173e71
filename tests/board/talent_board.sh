#!/bin/sh
# The talent board in a real browser: the simulated unit, the program with
# the unit's board switched on, and headless Chromium through Selenium
# (talent_board.py) reading the page while the unit rings, the caller
# editor is typed into under a real X server, and the unit hangs.
#   talent_board.sh BUILD_DIR loopback   the board on 127.0.0.1, no password,
#                                        the host's chat allowed
#   talent_board.sh BUILD_DIR network    on this PC's network address, with one,
#                                        over HTTPS, the host's chat not allowed
build=$1
mode=$2
. "$(dirname "$0")/../x11/xsession.sh"

if [ "$mode" = network ]; then
    address=$(ip -4 -o addr show scope global 2>/dev/null | awk '{ split($4, a, "/"); print a[1]; exit }')
    if [ -z "$address" ]; then
        echo "SKIP: this machine has no network address but loopback"
        exit 77
    fi
    password="board-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
    chat=refused
    chat_option=""
    # On the network the board is served over HTTPS, with a certificate of
    # its own that the browser is told to take.
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
        -subj "/CN=$address" -keyout "$work/board-key.pem" -out "$work/board-cert.pem" \
        >"$work/openssl.log" 2>&1 || fail "no certificate for the board"
    tls_options="--board-certificate $work/board-cert.pem --board-key $work/board-key.pem"
    scheme=https
else
    address=127.0.0.1
    password=""
    # The host may write to the studio chat from the loopback board only.
    chat=allowed
    chat_option=--board-chat
    tls_options=""
    scheme=http
fi

start_x 1280x1024
# The unit reads the telephone network's events (ring, hang) from a pipe
# that the browser script writes to.
mkfifo "$work/unit.in"
"$build/tools/simunit/zavi-simunit" --port 0 --accept-any <"$work/unit.in" \
    >"$work/simunit.out" 2>"$work/simunit.log" &
started $!
exec 7>"$work/unit.in"
wait_for 'grep -q "^listening on " "$work/simunit.out"' "the simulated unit"
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/simunit.out")

make_profile "127.0.0.1:$port"
ZAVI_BOARD_PASSWORD="$password" "$build/tools/demoprofile/zavi-demo-profile" \
    --config-home "$work/home/config" --unit "127.0.0.1:$port" --board "$address" --board-port 0 $chat_option $tls_options \
    || fail "the profile's board could not be set"
start_program --connect "127.0.0.1:$port"
wait_for_surface
board_line() {
    grep -F "talent board of 127.0.0.1:$port at " "$work/program.log" | head -n 1
}
wait_for '[ -n "$(board_line)" ]' "the talent board to listen"
url=$(board_line | sed 's/.* at \([^ ]*\).*/\1/')
case "$url" in
    "$scheme://$address:"*) ;;
    *) fail "the board listens at $url, not on $address" ;;
esac

# The browser's profile and cache in the test's own folder; Debian's Python, which has
# python3-selenium, whatever python3 comes first on the PATH.
HOME="$work/home" /usr/bin/python3 "$(dirname "$0")/talent_board.py" --url "$url" --password "$password" \
    --unit-input "$work/unit.in" --unit-log "$work/simunit.log" --window "$unit" \
    --program "$program" --screenshots "$work" --chat "$chat" >"$work/browser.log" 2>&1 ||
    { cat "$work/browser.log" >&2; fail "the page in the browser"; }
cat "$work/browser.log"
# A screenshot for the README, when asked for.
if [ -n "${ZAVI_BOARD_SCREENSHOT_DIR:-}" ]; then
    cp "$work"/board-*.png "$ZAVI_BOARD_SCREENSHOT_DIR"/
fi
