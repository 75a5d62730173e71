# Sourced by the tests in this folder: the real program under a real X
# server (Xvfb) with a window manager (openbox), against the simulated unit,
# driven by the server's own key events (xdotool through XTest). Everything
# started is stopped again, whatever the outcome; on failure the logs are
# shown. Set before sourcing: build (the build directory).
set -eu

work=$(mktemp -d)
pids=""
cleanup() {
    status=$?
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for log in "$work"/*.log; do
            if [ -s "$log" ]; then
                echo "--- $(basename "$log") (last lines)" >&2
                tail -n 30 "$log" >&2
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

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits for a shell condition, polling; gives up after 600 polls (a minute
# on a quiet machine): what is waited for is work, the limit only ends a
# test that can no longer pass.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || fail "gave up waiting for: $2"
        sleep 0.1
    done
}

# start_x WIDTHxHEIGHT: an X server of that size with openbox on it.
start_x() {
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    started $!
    wait_for '[ -s "$work/display" ]' "Xvfb to start"
    DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY
    # A configuration of its own: nothing of the user's desktop.
    mkdir -p "$work/home/config/openbox"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" openbox --sm-disable \
        >"$work/openbox.log" 2>&1 &
    started $!
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        "the window manager"
}

# start_unit [options]: the simulated unit on a free loopback port ($port).
start_unit() {
    "$build/tools/simunit/zavi-simunit" --port 0 --accept-any "$@" \
        >"$work/simunit.out" 2>"$work/simunit.log" </dev/null &
    started $!
    wait_for 'grep -q "^listening on " "$work/simunit.out"' "the simulated unit"
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/simunit.out")
}

# make_profile [unit key]: settings and data folders of the test's own,
# listing the unit when one is given.
make_profile() {
    mkdir -p "$work/home/config" "$work/home/data"
    if [ $# -gt 0 ]; then
        "$build/tools/demoprofile/zavi-demo-profile" --config-home "$work/home/config" \
            --unit "$1" --user demo
    fi
}

# start_program [options]: the program in that profile ($program is its pid).
start_program() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
        QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANGUAGE=en \
        "$build/app/zavi-desktop" "$@" >>"$work/program.log" 2>&1 &
    program=$!
    started $program
}

# The visible window with exactly this title, once there is one.
window_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Waits for the unit window's surface view (the program logged in, and the
# offline view, which has the same title, gone) and sets $unit to it.
wait_for_surface() {
    wait_for '[ "$(unit_logged "rx resync")" -ge 1 ]' "the program to log in"
    unit=""
    wait_for 'unit=$(window_named "Orvane ZAVI Zaverid") && [ -n "$unit" ] &&
        xdotool getwindowgeometry "$unit" >/dev/null 2>&1' "the unit window"
}

# How many lines of the unit's log contain the text.
unit_logged() {
    grep -c -F "$1" "$work/simunit.log" || true
}

# Keeps both cores busy until stop_load: the program must behave the same
# on a loaded machine, where Qt misses more of what the server queues.
start_load() {
    load=""
    for _ in 1 2; do
        sh -c 'while :; do :; done' &
        load="$! $load"
    done
    pids="$load $pids"
}

stop_load() {
    for pid in $load; do
        kill "$pid" 2>/dev/null || true
    done
}
