# Sourced by the end-to-end scripts: starts a private X server (Xvfb, on a display number it picks
# itself, so that runs side by side never collide) with the openbox window manager, and stops both
# when the script exits; and the waits that every step of a script is made of. A step never sleeps
# to let something settle: it waits for what it checks, with one of these or with wait_for and a
# check of its own. A sleep is only a pause between two of a player's actions (player_pause).
#
#   start_xsession [WIDTHxHEIGHT]  the X server and the window manager up; DISPLAY names the display
#   wait_for TENTHS COMMAND...     polls COMMAND until it succeeds, for at most TENTHS tenths of a
#                                  second of wall-clock time times E2E_PATIENCE (4 unless set);
#                                  fails if it never did
#   x_server_up                    the X server takes clients
#   window_manager_up              the window manager manages the screen
#   wait_mapped WINDOW             the window is mapped and the window manager shows it
#   wait_focused WINDOW            the window manager gave the window the keyboard focus
#   wait_settled WINDOW [POINTER-FREE-COMMAND...]
#                                  the window stands still: the window manager reports the same
#                                  place twice in a row (after the command, when given, says no
#                                  button and no window manager's move holds the pointer); sets
#                                  settled_x and settled_y
#   wait_exited PID                the process has ended (its status is for `wait PID`)
#   player_pause SECONDS           a pause between two of a player's actions, for nothing else

# Each kill may find its process gone already; under `set -e` that must not end the clean-up.
xsession_cleanup() {
    local pid
    for pid in "${XS_WATCHDOG_PID:-}" "${XS_WM_PID:-}" "${XS_X_PID:-}"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    XS_WATCHDOG_PID=
    wait 2>/dev/null || true
    [ -z "${XS_DIR:-}" ] || rm -rf "$XS_DIR"
    return 0
}

XS_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Microseconds of the wall clock, whatever the locale writes between seconds and their fraction.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# The bound is wall-clock time, not a count of tries: on a loaded machine a check that takes a
# second would otherwise stretch a minute's wait past the test's own timeout, and the step would
# never get to say what it waited for.
wait_for() {
    local deadline=$(($(now_us) + $1 * ${E2E_PATIENCE:-4} * 100000))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(now_us) < deadline)) || return 1
        sleep 0.1
    done
}

player_pause() { sleep "$1"; }

# A client connects and reads the root window. The server is started with -noreset, so that a
# client like this one leaving never resets it under a client still connecting.
x_server_up() { xprop -root -len 0 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }

# The root window names the window manager's check window, and that window names itself: the
# window manager has taken the screen and answers for it.
window_manager_up() {
    local check own
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    check=${check##* }
    [[ $check == 0x* ]] || return 1
    own=$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [ "${own##* }" = "$check" ]
}

process_exited() { ! kill -0 "$1" 2>/dev/null; }
wait_exited() { wait_for 100 process_exited "$1"; }

# Viewable on the screen, and in the window manager's normal state (not withdrawn or iconic).
window_mapped() {
    # xwininfo without a window waits for a click on one.
    [ -n "$1" ] || return 1
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'
}
wait_mapped() { wait_for 150 window_mapped "$1"; }

window_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }
wait_focused() { wait_for 50 window_focused "$1"; }

# "X Y" of the window on the screen, as the window manager placed it.
window_place() {
    local geometry X= Y=
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$geometry"
    [ -n "$X" ] && echo "$X $Y"
}

# The place read twice, a poll apart, the same. A move the window manager still runs (it holds the
# pointer until it has seen the button go up) would pass two equal reads while it waits for its
# turn on a loaded machine: so the pointer must be free first, when a command can tell that.
place_twice() {
    local window=$1 first second
    shift
    if (($#)); then "$@" || return 1; fi
    first=$(window_place "$window") || return 1
    sleep 0.1
    second=$(window_place "$window") || return 1
    [ "$first" = "$second" ] || return 1
    read -r settled_x settled_y <<<"$second"
}
wait_settled() {
    local window=$1 deadline=$(($(now_us) + 50 * ${E2E_PATIENCE:-4} * 100000))
    shift
    settled_x= settled_y=
    # Not wait_for: place_twice sets the place for the caller.
    until place_twice "$window" "$@" 2>/dev/null; do
        (($(now_us) < deadline)) || return 1
        sleep 0.1
    done
}

# The process PID and every process under it but SKIP's, each with its command line. Read
# without a process per file: the machine may be busy when this is asked for.
process_tree() {
    local -A children=()
    local p key value
    for p in /proc/[0-9]*; do
        while read -r key value; do
            [ "$key" = PPid: ] && children[$value]+=" ${p#/proc/}" && break
        done 2>/dev/null <"$p/status" || true
    done
    process_subtree "$1" "${2:-}"
}
process_subtree() {
    local p
    for p in ${children[$1]:-}; do
        [ "$p" = "$2" ] && continue
        echo "  $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"
        process_subtree "$p" "$2"
    done
}

# Shortly before the test's own timeout (E2E_TIMEOUT seconds from the script's start, given by the
# build) would end the script without a word, says what it was still waiting in. Its sleep holds
# none of the script's output, so that the test's runner never waits for it.
start_watchdog() {
    local left=$((${E2E_TIMEOUT:-300} - 15 - SECONDS)) script=$$
    ((left > 0)) || return 0
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep "$left" </dev/null >/dev/null 2>&1 &
        nap=$!
        wait "$nap"
        echo "TIMEOUT: still running after $((${E2E_TIMEOUT:-300} - 15)) s, in:"
        process_tree "$script" "$BASHPID"
        echo "--- windows:"
        xdotool search --onlyvisible --name Quelmora 2>/dev/null | while read -r w; do
            echo "$(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"
        done
    ) &
    XS_WATCHDOG_PID=$!
}

# One try at the X server and the window manager; fails when either does not come up.
xsession_try() {
    local size=$1
    : >"$XS_DIR/display"
    # -displayfd: the server writes its display number once it listens and has made its screen.
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$XS_DIR/display" \
        >"$XS_DIR/xvfb.log" 2>&1 &
    XS_X_PID=$!
    xvfb_reported() { [ -s "$XS_DIR/display" ] || process_exited "$XS_X_PID"; }
    wait_for 100 xvfb_reported
    [ -s "$XS_DIR/display" ] || { echo "Xvfb did not start"; cat "$XS_DIR/xvfb.log"; return 1; }
    export DISPLAY=":$(cat "$XS_DIR/display")"
    wait_for 100 x_server_up || { echo "Xvfb takes no clients"; cat "$XS_DIR/xvfb.log"; return 1; }
    HOME="$XS_DIR" openbox --sm-disable --config-file "$XS_HERE/openbox.xml" \
        >"$XS_DIR/openbox.log" 2>&1 &
    XS_WM_PID=$!
    openbox_up() { window_manager_up || process_exited "$XS_WM_PID"; }
    wait_for 150 openbox_up
    window_manager_up && return 0
    echo "openbox did not start"
    cat "$XS_DIR/openbox.log"
    return 1
}

start_xsession() {
    local size=${1:-1024x768}
    XS_DIR=$(mktemp -d)
    trap 'status=$?; xsession_cleanup; exit $status' EXIT
    start_watchdog
    # What made starts fail on busy machines (a server reset by a probing client leaving while
    # openbox connected, a fixed five seconds for the server) is mended above; another try stays
    # as a backstop against what is not known yet.
    for attempt in 1 2 3; do
        xsession_try "$size" && return 0
        [ -n "${XS_WM_PID:-}" ] && kill "$XS_WM_PID" 2>/dev/null
        [ -n "${XS_X_PID:-}" ] && kill "$XS_X_PID" 2>/dev/null
        wait 2>/dev/null
        XS_WM_PID= XS_X_PID=
        echo "the X session did not start (try $attempt of 3)"
    done
    exit 1
}
