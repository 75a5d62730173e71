#!/bin/sh
# The program as assistive technology sees it: under Xvfb, with its own
# D-Bus session and accessibility bus, against the simulated unit. Runs a
# pyatspi driver (argument 2) that acts through AT-SPI alone. Everything it
# starts is stopped again, whatever the outcome.
#
#   dbus-run-session -- sh atspi.sh BUILD_DIR DRIVER.py
#
# Qt 5.15's bridge asks the registry to embed the application before its
# own asynchronous lookup of the bus address has answered, and never tries
# again ("Error in contacting registry"). With the address already on the
# root window (AT_SPI_BUS) it needs no lookup. Xvfb runs with -noreset:
# without it the server forgets that property when its last client leaves.
set -eu
build=$1
driver=$2

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "atspi.sh: no D-Bus session; run it under dbus-run-session" >&2
    exit 1
fi

work=$(mktemp -d)
pids=""
cleanup() {
    status=$?
    # Newest first: the program before the unit it talks to, the buses last.
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for log in program.log simunit.log bus.log xvfb.log; do
            if [ -s "$work/$log" ]; then
                echo "--- $log (last lines)" >&2
                tail -n 40 "$work/$log" >&2
            fi
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

started() {
    pids="$1 $pids"
}

# Waits up to 20 s for `test` (a shell command) to succeed.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        if [ "$tries" -ge 200 ]; then
            echo "atspi.sh: gave up waiting for: $2" >&2
            return 1
        fi
        sleep 0.1
    done
}

# A free display: Xvfb picks it and writes its number to the descriptor.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
started $!
wait_for '[ -s "$work/display" ]' "Xvfb to start"
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
started $!
# Asked only once the launcher owns its name: asking earlier would have
# the session bus start a second one.
has_bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
wait_for has_bus "the accessibility bus launcher"
address=""
get_address() {
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]') && [ -n "$address" ]
}
wait_for get_address "the accessibility bus"
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address"

"$build/tools/simunit/zavi-simunit" --port 0 --accept-any \
    >"$work/simunit.out" 2>"$work/simunit.log" </dev/null &
started $!
wait_for 'grep -q "^listening on " "$work/simunit.out"' "the simulated unit"
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/simunit.out")

# A profile of its own that lists the simulated unit, and nothing of the
# user's settings or call log.
mkdir -p "$work/home"
"$build/tools/demoprofile/zavi-demo-profile" --config-home "$work/home/config" \
    --unit "127.0.0.1:$port" --user demo

HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$build/app/zavi-desktop" --connect "127.0.0.1:$port" >"$work/program.log" 2>&1 &
program=$!
started $program

# Debian's interpreter, the one python3-pyatspi installs into, whatever
# else PATH may offer.
/usr/bin/python3 "$driver" --pid "$program" --unit-log "$work/simunit.log"
