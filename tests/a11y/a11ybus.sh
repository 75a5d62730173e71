# Sourced after ../x11/xsession.sh by the tests that meet the program as
# assistive technology does: an accessibility bus of the test's own on the
# D-Bus session the test runs in (dbus-run-session).
#
# Qt 5.15's bridge asks the registry to embed the application before its
# own asynchronous lookup of the bus address has answered, and never tries
# again ("Error in contacting registry"). With the address already on the
# root window (AT_SPI_BUS) it needs no lookup; the X server runs with
# -noreset so that the property outlives the short-lived xprop.

# start_a11y_bus: once an X server runs ($DISPLAY).
start_a11y_bus() {
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        fail "no D-Bus session; run the test under dbus-run-session"
    fi
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    started $!
    # Asked only once the launcher owns its name: asking earlier would have
    # the session bus start a second one.
    wait_for a11y_bus_launched "the accessibility bus launcher"
    a11y_address=""
    wait_for a11y_bus_address "the accessibility bus"
    xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y_address"
}

a11y_bus_launched() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}

a11y_bus_address() {
    a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]') && [ -n "$a11y_address" ]
}
