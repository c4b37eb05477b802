#!/usr/bin/env bash
# The program natively on Wayland (weston, driven through the Xvfb it shows on): the settings
# window shows under the app id of its desktop entry; a flat button left straight out of the window
# drops its hover face; a game starts on a full board; the close button ends the program. What the
# program asks of the compositor is read from WAYLAND_DEBUG; standard error holds nothing else.
#   waylandE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
source "$(dirname "$0")/westonSession.sh"
start_game_session
start_weston

# The compositor places windows itself; on its black background a lone window is what is not
# black: "W H X Y" of that, in X screen pixels. The pointer is parked at the output's bottom right,
# where weston draws its sprite, and that corner is left out.
park() { xdotool mousemove $((ox + 959)) $((oy + 679)); }
shown() {
    shot "$XS_DIR/wl.png"
    convert "$XS_DIR/wl.png" -crop 920x640+$ox+$oy +repage -trim -format '%w %h %X %Y\n' info: |
        tr -d + | { read -r w h x y && echo "$w $h $((x + ox)) $((y + oy))"; }
}
is_shown() { [ "$(shown | cut -d' ' -f1,2)" = "$1 $2" ]; }
wait_shown() { # W H: waits until what shows is that size; sets $wx $wy
    wait_for 150 is_shown "$1" "$2" || fail "no $1 x $2 window shows: $(shown)"
    read -r _ _ wx wy <<<"$(shown)"
}
# A raster program stays raster: neither Mesa's EGL nor its drivers nor LLVM are mapped (the
# toolkit's own libEGL.so.1, a small dispatcher linked by every Qt program, is).
opengl_mapped() { grep -aoE '[^/ ]*(EGL_mesa|LLVM|_dri)[^/ ]*\.so[^ ]*' "/proc/$app/maps" | sort -u || true; }
no_opengl() {
    local mapped
    mapped=$(opengl_mapped | tr '\n' ' ')
    [ -z "$mapped" ] || fail "the program maps the OpenGL stack at $1: $mapped"
}
errors() { grep -av '^\[ *[0-9.]*\] ' "$XS_DIR/err" || true; }
asked() { grep -a "$1" "$XS_DIR/err"; }

WAYLAND_DEBUG=client "$program" >"$XS_DIR/out" 2>"$XS_DIR/err" &
app=$!
park
wait_shown 350 200
sx=$wx sy=$wy
asked 'xdg_toplevel@[0-9]*\.set_app_id("org.ferrowind.Quelmora")' >/dev/null ||
    fail "the app id is not org.ferrowind.Quelmora: $(asked set_app_id | head -1)"
echo "the settings window shows, app id org.ferrowind.Quelmora"
no_opengl "the settings window"

# Onto "Начать игру", and straight out of the window: its face is flat again.
xdotool mousemove $((sx + 80)) $((sy + 180))
sleep 0.2
xdotool mousemove $((sx + 81)) $((sy + 180))
sleep 0.3
park
sleep 0.3
shot "$XS_DIR/left.png"
"$look" layout "$XS_DIR/left.png" "$sx" "$sy" "$art" set >"$XS_DIR/layout.out" ||
    fail "a button left straight out of the window keeps its hover face: $(cat "$XS_DIR/layout.out")"
echo "a button left straight out of the window drops its hover face"

click_at $((sx + $(px $((480 + 750))))) $((sy + $(px $((2520 + 187))))) # "Начать игру"
wait_shown 682 530
gx=$wx gy=$wy
board=$("$look" board "$XS_DIR/wl.png" "$gx" "$gy" 0) || fail "the board reads $board"
[ -z "${board//[345]/}" ] || fail "the new board is not full: $board"
echo "a full board of 3 colours"
no_opengl "the game window"
echo "no OpenGL stack mapped"

# Nothing on standard error but what WAYLAND_DEBUG asked for (no word of a refused grab).
[ -z "$(errors)" ] || fail "the program said on standard error: $(errors | head -5)"
click_at $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120))))) # the close button
wait_for 100 ended || fail "the program did not end"
[ -z "$(errors)" ] || fail "the program said on standard error: $(errors | head -5)"
echo "nothing on standard error"
echo "PASS"
