# Sourced by the end-to-end scripts: starts a private X server (Xvfb, on a display number it picks
# itself, so that runs side by side never collide) with the openbox window manager, and stops both
# when the script exits. Afterwards DISPLAY names the display.
#   start_xsession [WIDTHxHEIGHT]

xsession_cleanup() {
    [ -n "${XS_WM_PID:-}" ] && kill "$XS_WM_PID" 2>/dev/null
    [ -n "${XS_X_PID:-}" ] && kill "$XS_X_PID" 2>/dev/null
    wait 2>/dev/null
    [ -n "${XS_DIR:-}" ] && rm -rf "$XS_DIR"
    return 0
}

XS_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# One try at the X server and the window manager; fails when either does not come up.
xsession_try() {
    local size=$1
    : >"$XS_DIR/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$XS_DIR/display" \
        >"$XS_DIR/xvfb.log" 2>&1 &
    XS_X_PID=$!
    for _ in $(seq 100); do
        [ -s "$XS_DIR/display" ] && break
        sleep 0.05
    done
    [ -s "$XS_DIR/display" ] || { echo "Xvfb did not start"; cat "$XS_DIR/xvfb.log"; return 1; }
    export DISPLAY=":$(cat "$XS_DIR/display")"
    HOME="$XS_DIR" openbox --sm-disable --config-file "$XS_HERE/openbox.xml" \
        >"$XS_DIR/openbox.log" 2>&1 &
    XS_WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$XS_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "openbox did not start"
    cat "$XS_DIR/openbox.log"
    return 1
}

start_xsession() {
    local size=${1:-1024x768}
    XS_DIR=$(mktemp -d)
    trap 'status=$?; xsession_cleanup; exit $status' EXIT
    # Many sessions start side by side on a busy machine, and now and then a new server is gone
    # again before the window manager reaches it: such a start is tried again, twice at most.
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

# Waits until a command succeeds, for at most N tenths of a second, times E2E_PATIENCE (default 4)
# so that a loaded machine gets more time; a wait that succeeds early costs nothing.
wait_for() {
    local tries=$(($1 * ${E2E_PATIENCE:-4}))
    shift
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
