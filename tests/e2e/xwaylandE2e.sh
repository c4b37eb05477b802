#!/usr/bin/env bash
# The program on X11 through Xwayland (weston serving X clients, driven through the Xvfb it shows
# on): a flat button left straight out of the window drops its hover face, although the capture's
# pointer grab is granted there and hears of no move once the pointer is off the program's windows.
# A game starts, and standard error holds nothing.
#   xwaylandE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
source "$(dirname "$0")/westonSession.sh"
start_game_session
start_weston --xwayland

DISPLAY=$xwayland_display QT_QPA_PLATFORM=xcb "$program" >"$XS_DIR/out" 2>"$XS_DIR/err" &
app=$!
park
wait_place set 0
sx=$wx sy=$wy
echo "the settings window shows on Xwayland"

# Each button of the settings window: hovered (its face is not the flat one), then the pointer
# straight out of the window from it, over the compositor's background: its face is flat again.
faces() { shot "$XS_DIR/faces.png" && "$look" layout "$XS_DIR/faces.png" "$sx" "$sy" "$art" set; }
hovered() { faces >"$XS_DIR/faces.out"; grep -q "^$1: .* differ from its flat picture" "$XS_DIR/faces.out"; }
flat() { faces >"$XS_DIR/faces.out"; }
for button in "butGame 480 2520 1500 375" "butExit 3360 2520 1500 375"; do
    read -r name left top width height <<<"$button"
    x=$((sx + $(px $((left + width / 2))))) y=$((sy + $(px $((top + height / 2)))))
    enter_weston
    xdotool mousemove "$x" "$y"
    player_pause 0.1
    xdotool mousemove $((x + 1)) "$y"
    wait_for 50 hovered "$name" || fail "$name shows no hover face: $(head -3 "$XS_DIR/faces.out")"
    park
    wait_for 50 flat ||
        fail "$name left straight out of the window keeps its hover face: $(head -3 "$XS_DIR/faces.out")"
    echo "$name, hovered and left straight out of the window, drops its hover face"
done

click_at $((sx + $(px $((480 + 750))))) $((sy + $(px $((2520 + 187))))) # "Начать игру"
park
wait_place game 0
gx=$wx gy=$wy
full() { shot "$XS_DIR/board.png" && b=$("$look" board "$XS_DIR/board.png" "$gx" "$gy" 0) && [ -z "${b//[345]/}" ]; }
wait_for 50 full || fail "no full board"
echo "a game starts on a full board"
click_at $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120))))) # the close button
wait_for 100 ended || fail "the program did not end"
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "the program ended with $status"
[ -s "$XS_DIR/err" ] && fail "the program said on standard error: $(head -5 "$XS_DIR/err")"
echo "the close button ended the program with 0; nothing on standard error"
echo "PASS"
