#!/bin/sh
# A show run by keyboard with Orca, the screen reader, listening: what Orca
# speaks (the "SPEECH OUTPUT" lines of its debug file) is what is checked.
# The real program under Xvfb and openbox, against the simulated unit, on
# an accessibility bus of its own; Orca speaks through speech-dispatcher
# and espeak-ng into an ALSA file sink (no sound card needed), all of it
# configured in a home folder of the test's own.
#
#   dbus-run-session -- sh orca_show.sh BUILD_DIR
#
# Every wait is for something Orca or the unit does, polled, with a limit
# that only ends a test that can no longer pass. Prints a transcript: each
# step, what Orca spoke, and the time from the unit's message to the speech.
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11/xsession.sh"
. "$here/a11ybus.sh"

# --- The speech setup, all in the test's own home ---------------------------
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/config" XDG_DATA_HOME="$HOME/data" XDG_CACHE_HOME="$HOME/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" "$work/orca-prefs"
chmod 700 "$XDG_RUNTIME_DIR"
# Whatever espeak-ng says goes into a file: no sound card, and a proof that
# speech was made.
cat >"$HOME/.asoundrc" <<ALSA
pcm.!default {
    type file
    slave.pcm "null"
    file "$work/speech.raw"
    format "raw"
}
ALSA
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<SPEECHD
AudioOutputMethod "alsa"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
SPEECHD
export LC_ALL=C.UTF-8 LANGUAGE=en

start_x 1280x1024

start_a11y_bus

orca_log="$work/orca.log"
/usr/bin/python3 "$here/orca_line_buffered.py" -u "$work/orca-prefs" --debug-file "$orca_log" \
    >"$work/orca-stdout.log" 2>&1 &
orca=$!
started $orca

# --- What Orca spoke ----------------------------------------------------------
# The spoken texts, one a line, each with Orca's time stamp first.
speech() {
    sed -n "s/^\([0-9:.]*\) - SPEECH OUTPUT: '\(.*\)' *{.*$/\1 \2/p" "$orca_log" 2>/dev/null
}
# How many texts were spoken, and lines the unit logged, so far: a step
# looks at what comes after.
mark=0
unit_mark=0
set_mark() {
    mark=$(speech | wc -l)
    unit_mark=$(cat "$work/simunit.log" 2>/dev/null | wc -l)
}
# The first text spoken since the mark that contains $1 (fixed string).
heard() {
    speech | tail -n +$((mark + 1)) | grep -F -m 1 -- "$1"
}
expect_speech() {
    expected=$1
    wait_for 'heard "$expected" >/dev/null' "Orca to speak \"$1\" ($2)"
}

# --- The transcript -----------------------------------------------------------
transcript="$work/transcript.txt"
ms_of() { # HH:MM:SS.fraction -> milliseconds since midnight
    echo "$1" | awk -F: '{ printf "%d", ($1 * 3600 + $2 * 60 + $3) * 1000 }'
}
# note STEP: what was spoken since the mark, with the delay from the unit's
# first message since the mark that matches $2 (a pattern of its log, if
# given) to the first text containing $3.
note() {
    {
        echo "$1"
        speech | tail -n +$((mark + 1)) | sed 's/^/    Orca: /'
        if [ $# -ge 3 ]; then
            sent=$(tail -n +$((unit_mark + 1)) "$work/simunit.log" | grep -m 1 -e "$2" |
                cut -d' ' -f1)
            said=$(heard "$3" | cut -d' ' -f1)
            if [ -n "$sent" ] && [ -n "$said" ]; then
                echo "    unit sent at $sent, Orca spoke at $said:" \
                    "$(($(ms_of "$said") - $(ms_of "$sent"))) ms"
            fi
        fi
    } >>"$transcript"
}
# The transcript is shown whatever the outcome; ZAVI_TEST_LOGS=DIR keeps
# every log there (Orca's debug file among them). Orca started
# speech-dispatcher, which outlives it (and which Orca would start again to
# say it is going): Orca goes first, then speech-dispatcher by its pid file.
finish() {
    kill "$orca" 2>/dev/null
    wait "$orca" 2>/dev/null
    if [ -n "${ZAVI_TEST_LOGS:-}" ]; then
        mkdir -p "$ZAVI_TEST_LOGS" && cp "$work"/*.log "$transcript" "$ZAVI_TEST_LOGS"/
    fi
    [ -s "$transcript" ] && cat "$transcript"
    for pidfile in "$XDG_RUNTIME_DIR"/speech-dispatcher/pid/*.pid; do
        [ -s "$pidfile" ] && kill "$(cat "$pidfile")"
    done
}
# Not stopped by a failing step (set -e); the cleanup keeps the status.
trap 'kept=$?; set +e; finish; (exit $kept); cleanup' EXIT

wait_for 'speech | grep -q "Screen reader on"' "Orca to start"

# --- A plain Qt button first: a setup that cannot speak fails here ----------
set_mark
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/tests/a11y/zavi-speech-probe" \
    >"$work/probe.log" 2>&1 &
probe=$!
started $probe
tries=0
until heard "Speech check" >/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -ge 600 ]; then
        echo "SETUP ERROR: Orca spoke nothing of a plain Qt button; the speech setup" \
            "(Orca, speech-dispatcher, espeak-ng, the accessibility bus) does not work" >&2
        exit 1
    fi
    sleep 0.1
done
wait_for '[ -s "$work/speech.raw" ]' "espeak-ng's speech in the ALSA file sink"
note "Setup check: a plain Qt button"
kill "$probe"

# --- The unit, the program and its window ----------------------------------
# The unit's log lines carry the time they were written; its standard input
# is the telephone network.
mkfifo "$work/network"
QT_MESSAGE_PATTERN='%{time hh:mm:ss.zzz} %{message}' \
    "$build/tools/simunit/zavi-simunit" --port 0 --accept-any <"$work/network" \
    >"$work/simunit.out" 2>"$work/simunit.log" &
started $!
exec 4>"$work/network"
wait_for 'grep -q "^listening on " "$work/simunit.out"' "the simulated unit"
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/simunit.out")
network() {
    echo "$*" >&4
}

make_profile "127.0.0.1:$port"
set_mark
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --connect "127.0.0.1:$port"
wait_for_surface
xdotool windowactivate --sync "$unit"
# The demo unit has lines 4 and 7 ringing as the window connects.
expect_speech "Line 4 ringing" "a line found ringing on connecting"
expect_speech "Line 7 ringing" "the other line found ringing on connecting"
# The window's name says the address once, in words: read as digits, it
# took half of 18 s of speech.
expect_speech "demo, surface NONE: Studio, Live, unit 127 dot 0 dot 0 dot 1 port $port" \
    "the window's short name"
if speech | tail -n +$((mark + 1)) | grep -F "127.0.0.1"; then
    fail "the address was read as digits"
fi
note "Connect: the window opens; lines 4 and 7 are ringing"

# --- Pick a surface -----------------------------------------------------------
set_mark
xdotool key s
expect_speech "NONE: Studio" "the Surfaces menu on the checked entry"
xdotool key Up
expect_speech "4: Screener" "the next entry up"
xdotool key Up
expect_speech "2: Screener" "the entry above, past the offline studio"
xdotool key Return
wait_for '[ "$(unit_logged "set_config surface=1")" -ge 1 ]' "the window to stand for 2: Screener"
note "S, Up, Up, Return: pick 2: Screener"

# --- A ring, and Down to it -----------------------------------------------
set_mark
network ring 10
expect_speech "Line 10 ringing" "the ring"
note "The unit rings line 10" "tx line_status line_id=9 .*status=ringing" "Line 10 ringing"

set_mark
for n in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key Down
    expect_speech "Line $n" "the selected line as it takes the focus"
done
expect_speech "Ringing" "the selected line's state"
note "Down 10 times: to line 10"

# --- Answer: the unit's answer is confirmed -----------------------------
set_mark
xdotool key a
expect_speech "Line 10, On Handset here" "the answer confirmed"
note "A: answer line 10" "tx line_status line_id=9 .*status=\"on handset\"" "Line 10, On Handset here"

# --- The caller editor ---------------------------------------------------------
set_mark
xdotool key Tab
expect_speech "Caller's name" "the caller editor's first field"
expect_speech "line 10" "which line the field is for"
xdotool type --delay 60 "Dana Whitfield"
# Each letter sends the caller anew.
wait_for '[ "$(unit_logged "rx ancillary_data line_id=9")" -ge 14 ]' \
    "the caller's name to reach the unit"
xdotool key Escape
expect_speech "Line 10" "the line again, back on the surface"
note "Tab, type \"Dana Whitfield\", Esc"

# --- Where am I: Orca's KP_Enter reads the selected line -------------------
set_mark
xdotool key KP_Enter
expect_speech "Line 10" "Where am I on the selected line"
expect_speech "On Handset here" "the selected line's state, where am I"
note "KP_Enter (Orca's Where am I)"

# --- The keys, in short first ----------------------------------------------
set_mark
xdotool key F1
expect_speech "F1 again: more keys" "the first page of keys"
keys=$(heard "F1 again: more keys" | cut -d' ' -f2-)
# Some 8 s of speech at espeak-ng's rate of about 14 letters a second.
[ "${#keys}" -le 112 ] || fail "the first page of keys is too long to hear: $keys"
set_mark
xdotool key F1
expect_speech "S Surfaces menu" "the rest of the keys on a second F1"
xdotool key F1
note "F1, F1, F1: the keys, the rest, hidden"

# --- Hold ------------------------------------------------------------------
set_mark
xdotool key h
expect_speech "Line 10, On Screened Hold, Dana Whitfield" "the hold confirmed"
note "H: hold line 10" "tx line_status line_id=9 .*status=\"on screened hold\"" \
    "Line 10, On Screened Hold"

# --- Two changes in one burst ---------------------------------------------
set_mark
network hangup 1
expect_speech "Line 1 dropped" "the call on line 1 ending"
network ring 1 12
expect_speech "Line 1 ringing" "the first of a burst of two"
expect_speech "Line 12 ringing" "the second of a burst of two"
note "The unit ends line 1's call, then rings lines 1 and 12 at once" \
    "tx line_status line_id=11 .*status=ringing" "Line 12 ringing"

# --- Rings taken elsewhere -------------------------------------------------
set_mark
network answer 1 4
expect_speech "Line 1 answered at 4: Screener" "a ring answered at another surface"
network attendant 12
expect_speech "Line 12 to the auto attendant" "a ring sent to the auto attendant"
note "The unit answers line 1 at 4: Screener, then sends line 12 to the auto attendant" \
    "tx line_status line_id=0 " "Line 1 answered at 4: Screener"

# --- The unit hangs: the keyboard stays in the unit window -----------------
set_mark
network hang
expect_speech "No data from the unit" "the unit falling silent"
expect_speech "Connection to the unit lost" "the connection cut"
network resume
expect_speech "Connected to the unit again" "the connection back"
# Whether Orca reads the window's name again depends on when the view is
# activated against the state turning "Live"; the keyboard must be back.
wait_for '[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Orvane ZAVI Zaverid" ]' \
    "the unit window to have the keyboard again"
# The main window and its table never had the keyboard meanwhile, and the
# countdown was never read as a progress bar.
if speech | tail -n +$((mark + 1)) | grep -E "Desktop Control|ZAVI Zaverid Units|percent"; then
    fail "the focus left the unit window, or the countdown was read as a progress bar"
fi
[ "$(xdotool getactivewindow getwindowname)" = "Orvane ZAVI Zaverid" ] ||
    fail "the unit window is not active after the loss"
note "The unit hangs, the connection is cut, the unit resumes"

# --- The main window: Tab leaves its table ------------------------------------
set_mark
main=$(window_named "Orvane ZAVI Desktop Control")
[ -n "$main" ] || fail "no main window"
xdotool windowactivate --sync "$main"
expect_speech "ZAVI Zaverid Units" "the unit table, which has the focus"
set_mark
xdotool key Tab
expect_speech "push button" "a button after the table"
note "The main window: Tab from the unit table"

# --- Add a unit: the focus goes to it ------------------------------------------
set_mark
xdotool key space
wait_for '[ -n "$(window_named "Add a new ZAVI Zaverid Unit")" ]' "the Add dialog"
xdotool type --delay 30 "127.0.0.1"
xdotool key Tab
xdotool type --delay 30 "8099"
xdotool key Tab
xdotool type --delay 30 "host"
xdotool key Return
wait_for '[ -z "$(window_named "Add a new ZAVI Zaverid Unit")" ]' "the Add dialog to close"
expect_speech "ZAVI Zaverid Units" "the unit table, where the new unit is"
expect_speech "2 rows" "the table with the new unit in it"
note "Add, a unit typed in, Return"
echo "Orca spoke every step of the show"
