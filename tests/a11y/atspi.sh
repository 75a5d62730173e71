#!/bin/sh
# The program as assistive technology sees it: under Xvfb and openbox, with
# its own D-Bus session and accessibility bus, against the simulated unit.
# Runs a pyatspi driver (argument 2) that acts through AT-SPI alone.
# Everything it starts is stopped again, whatever the outcome.
#
#   dbus-run-session -- sh atspi.sh BUILD_DIR DRIVER.py
build=$1
driver=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11/xsession.sh"
. "$here/a11ybus.sh"

start_x 1280x1024
start_a11y_bus
start_unit
make_profile "127.0.0.1:$port"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --connect "127.0.0.1:$port"

# Debian's interpreter, the one python3-pyatspi installs into, whatever
# else PATH may offer.
/usr/bin/python3 "$driver" --pid "$program" --unit-log "$work/simunit.log"
