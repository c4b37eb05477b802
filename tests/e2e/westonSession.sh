# Sourced by the Wayland end-to-end scripts, after e2e.sh: a weston compositor (its X11 backend
# in a window of the private Xvfb that start_game_session made, so that xdotool's pointer and
# keys reach it and the X root window's screenshots show it), on a black background without a
# panel. Afterwards WAYLAND_DISPLAY names it, QT_QPA_PLATFORM is wayland, and $ox $oy is the
# top-left corner of weston's output on the X screen: the compositor's 0,0.
#   start_weston
# Where weston cannot start, this fails the script: a Wayland test never passes without one.

start_weston() {
    command -v weston >/dev/null || fail "weston is not installed (scripts/setup installs it)"
    cat >"$XS_DIR/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
    WAYLAND_DISPLAY=quelmora-e2e
    weston --backend=x11-backend.so --width=960 --height=680 --use-pixman --socket="$WAYLAND_DISPLAY" \
        --config="$XS_DIR/weston.ini" >"$XS_DIR/weston.log" 2>&1 &
    XS_WESTON_PID=$!
    wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || {
        cat "$XS_DIR/weston.log"
        fail "weston did not start"
    }
    export WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
    local w
    weston_window() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | grep .; }
    wait_for 100 weston_window || fail "no weston window"
    w=$(weston_window | head -1)
    ox=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left X: *//p')
    oy=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left Y: *//p')
    trap 'status=$?; kill "$XS_WESTON_PID" 2>/dev/null; xsession_cleanup; exit $status' EXIT
}
