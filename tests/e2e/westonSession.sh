# Sourced by the Wayland end-to-end scripts, after e2e.sh: a weston compositor (its X11 backend
# in a window of the private Xvfb that start_game_session made, so that xdotool's pointer and
# keys reach it and the X root window's screenshots show it), on a black background without a
# panel. Afterwards WAYLAND_DISPLAY names it, QT_QPA_PLATFORM is wayland, and $ox $oy is the
# top-left corner of weston's output on the X screen: the compositor's 0,0. With --xwayland weston
# serves X11 clients too, through Xwayland, on the display $xwayland_display (xdotool still drives
# the Xvfb of DISPLAY).
#   start_weston [--xwayland]
# Where weston cannot start, this fails the script: a Wayland test never passes without one.
#   park                           the pointer to the output's bottom right corner
#   place KIND LEVEL [HX HY HW HH] "X Y" of the one window of that kind on the screen
#   wait_place KIND LEVEL [...]    waits until it is there, painted and still; sets $wx $wy
#   wait_absent KIND LEVEL [...]   waits until no such window shows
#   enter_weston                   the pointer out of weston's window and into it again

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
    local xwayland=()
    if [ "${1:-}" = --xwayland ]; then
        command -v Xwayland >/dev/null || fail "Xwayland is not installed (scripts/setup installs it)"
        xwayland=(--xwayland)
    fi
    weston --backend=x11-backend.so --width=960 --height=680 --use-pixman --socket="$WAYLAND_DISPLAY" \
        "${xwayland[@]}" --config="$XS_DIR/weston.ini" >"$XS_DIR/weston.log" 2>&1 &
    XS_WESTON_PID=$!
    wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || {
        cat "$XS_DIR/weston.log"
        fail "weston did not start"
    }
    export WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
    if ((${#xwayland[@]})); then
        # Weston takes the first free display number and says which; Xwayland starts on the
        # first client.
        xwayland_listens() { grep -q 'xserver listening on display :[0-9]' "$XS_DIR/weston.log"; }
        wait_for 100 xwayland_listens || fail "weston serves no X display: $(tail -5 "$XS_DIR/weston.log")"
        xwayland_display=:$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$XS_DIR/weston.log")
    fi
    local w
    weston_window() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | grep .; }
    wait_for 100 weston_window || fail "no weston window"
    w=$(weston_window | head -1)
    [ -n "$w" ] || fail "weston's window went from the screen" # xwininfo would wait for a click
    ox=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left X: *//p')
    oy=$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left Y: *//p')
    trap 'status=$?; kill "$XS_WESTON_PID" 2>/dev/null; xsession_cleanup; exit $status' EXIT
}

# The compositor places windows itself, anywhere on its output: a window is found in a screenshot
# by its skin. The pointer is parked at the output's bottom right corner, where weston draws its
# sprite all but off the output.
park() { xdotool mousemove $((ox + 959)) $((oy + 679)); }
# Once Xwayland has started, weston's X11 backend at times leaves its pointer where it was and
# follows the X pointer again only from the next time it enters weston's window: so it is made to.
enter_weston() {
    xdotool mousemove $((ox + 960 + 10)) $((oy + 340))
    player_pause 0.1
    park
}
place() { # KIND LEVEL [HX HY HW HH]: "X Y" of the one window of that kind on the screen
    local kind=$1 level=$2
    shift 2
    shot "$XS_DIR/wl.png"
    "$look" find "$XS_DIR/wl.png" "$art" "$kind" "$level" "$@" >"$XS_DIR/found" || return 1
    [ "$(wc -l <"$XS_DIR/found")" = 1 ] && cat "$XS_DIR/found"
}
# The same place twice in a row: the window is mapped, painted and stands still (sets $placed).
placed_twice() {
    local first second
    first=$(place "$@") || return 1
    second=$(place "$@") || return 1
    [ "$first" = "$second" ] && placed=$second
}
wait_place() { # KIND LEVEL [HIDDEN]: sets $wx $wy
    wait_for 150 placed_twice "$@" || fail "no $1 window shows: $(place "$@" || cat "$XS_DIR/found")"
    read -r wx wy <<<"$placed"
}
absent() { ! place "$@"; }
wait_absent() { wait_for 100 absent "$@" || fail "the $1 window stayed on the screen"; }
