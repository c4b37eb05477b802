#!/usr/bin/env bash
# The program natively on Wayland against X11, side by side in one run: a private Xvfb with
# openbox for X11, and beside it a second Xvfb showing weston (its X11 backend, black background,
# no panel) for Wayland, both 960 x 680. The two take turns, median of RUNS starts (default 5): the
# time from the start to the settings window on the screen (something 340 pixels wide painted:
# the settings window is 350, the loader 301), and the resident memory 2 s after. Not part of CI.
#   bench/windows/waylandFigures.sh [BUILD-FOLDER]     (default build-release)
#   RUNS=5 (environment) sets the count.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-release}
runs=${RUNS:-5}
program=$build/bin/quelmora reg=$build/bin/quelmora-reg look=$build/bin/e2eLook
source "$top/tests/e2e/e2e.sh"
source "$top/tests/e2e/westonSession.sh"
start_game_session 960x680
x11=$DISPLAY

# weston's own X server: its window alone on that screen, at 0,0 without a window manager.
: >"$XS_DIR/display2"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$XS_DIR/display2" \
    >"$XS_DIR/xvfb2.log" 2>&1 &
xvfb2=$!
second_up() { [ -s "$XS_DIR/display2" ]; }
wait_for 100 second_up || fail "the second Xvfb did not start: $(cat "$XS_DIR/xvfb2.log")"
DISPLAY=":$(cat "$XS_DIR/display2")"
start_weston
trap 'status=$?; kill "$XS_WESTON_PID" "$xvfb2" 2>/dev/null; xsession_cleanup; exit $status' EXIT
wayland_x=$DISPLAY wayland=$WAYLAND_DISPLAY
# weston draws its pointer where it last saw it, even off its window: at the bottom right corner
# of its output (a few pixels there), left out of the area watched. That area keeps 340 pixels of
# any window's width.
# (weston's X11 backend at times leaves its pointer where it was until the pointer enters its
# window again: enter_weston has it enter.)
enter_weston
DISPLAY=$x11 xdotool mousemove 959 679
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

echo "== start-up to the settings window and its resident memory: X11 (Xvfb, openbox) against Wayland (weston)"
"$build/bin/sessionFigure" "$runs" 2000 340 \
    X11 "$x11" 0,0,956,675 env QT_QPA_PLATFORM=xcb DISPLAY="$x11" "$program" \; \
    Wayland "$wayland_x" "$ox,$oy,956,675" env QT_QPA_PLATFORM=wayland \
    WAYLAND_DISPLAY="$wayland" "$program" \;
