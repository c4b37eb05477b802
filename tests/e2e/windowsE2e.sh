#!/usr/bin/env bash
# The four windows as a player handles them: each is dragged by its bare background and follows
# the pointer's travel (the menu by its score panel too); a press on the board, on a button or in
# the text box, moved as far, never moves a window; minimising the game window and restoring it
# keeps its board; and each window's screenshot matches its layout: the skin where no control lies,
# the buttons at their twips, the board's cells on their grid, for all three levels.
#   windowsE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
start_game_session

# Presses at X,Y of the window KIND [LEVEL] and travels DX,DY with the left button held. The
# window manager takes the window on the first moves: after that the window must keep its place
# under the pointer to the pixel, and it may have missed at most the few pixels before. Its places
# are taken once it stands still, before the press and after the release.
drag_window() {
    local kind=$1 x=$2 y=$3 dx=$4 dy=$5 level=${6:-0} w x0 y0 x1 y1 x2 y2 i started=""
    wait_settled_window "$kind" "$level"
    w=$wid x0=$wx y0=$wy
    xdotool mousemove $((x0 + x)) $((y0 + y))
    player_pause 0.2
    xdotool mousedown 1
    for i in $(seq 1 30); do
        xdotool mousemove $((x0 + x + i)) $((y0 + y))
        player_pause 0.05
        read -r x1 y1 <<<"$(window_place "$w")"
        if [ "$x1,$y1" != "$x0,$y0" ]; then
            started=$i
            break
        fi
    done
    [ -n "$started" ] || { xdotool mouseup 1; fail "the $kind window did not start to move"; }
    local offx=$((x0 + x + started - x1)) offy=$((y0 + y - y1))
    for i in $(seq 1 10); do
        xdotool mousemove $((x0 + x + started + dx * i / 10)) $((y0 + y + dy * i / 10))
        player_pause 0.03
    done
    xdotool mouseup 1
    local wantx=$((x0 + x + started + dx - offx)) wanty=$((y0 + y + dy - offy))
    wait_settled_window "$kind" "$level"
    x2=$wx y2=$wy
    [ "$x2,$y2" = "$wantx,$wanty" ] ||
        fail "the $kind window stands at $x2,$y2, want $wantx,$wanty under the pointer"
    local lostx=$((started + dx - (x2 - x0))) losty=$((dy - (y2 - y0)))
    ((lostx >= 0 && lostx <= 4 && losty == 0)) ||
        fail "the $kind window moved by $((x2 - x0)),$((y2 - y0)) for a travel of $((started + dx)),$dy"
    echo "dragged the $kind window from $x0,$y0 by $((x2 - x0)),$((y2 - y0)) for a pointer travel of $((started + dx)),$dy"
}

# Presses at X,Y of the window, travels 60,40 with the left button held: once the pointer is let
# go, the window stands where it stood before the press.
press_and_travel() {
    local what=$1 kind=$2 x=$3 y=$4 level=${5:-0} w x0 y0 i
    wait_settled_window "$kind" "$level"
    w=$wid x0=$wx y0=$wy
    xdotool mousemove $((x0 + x)) $((y0 + y))
    player_pause 0.2
    xdotool mousedown 1
    for i in $(seq 1 10); do
        xdotool mousemove $((x0 + x + 6 * i)) $((y0 + y + 4 * i))
        player_pause 0.05
    done
    xdotool mouseup 1
    wait_settled "$w" "$look" pointer-free || fail "the $kind window does not stand still"
    [ "$settled_x,$settled_y" = "$x0,$y0" ] ||
        fail "a press on $what moved the $kind window from $x0,$y0 to $settled_x,$settled_y"
    echo "a press on $what, moved 60,40, left the $kind window in its place"
    # A button let go beside it keeps its raised face until the pointer comes by once more.
    xdotool mousemove $((x0 + x)) $((y0 + y))
    player_pause 0.2
    park_pointer
}

layout_of() { # KIND [LEVEL]: the window's screenshot against its layout
    park_pointer
    wait_laid_out "$@"
    if [ "$1" = game ]; then
        "$look" grid "$XS_DIR/shot.png" "$wx" "$wy" "${2:-0}" || fail "the level ${2:-0} board is off its grid"
    fi
    echo "the $* window is as laid out"
}

start_quelmora
wait_window set
drag_window set 20 20 -150 -120
press_and_travel "the name box" set $(($(px 1080) + 20)) $(($(px 2040) + 10))
press_and_travel "the start button" set $(($(px 480) + 50)) $(($(px 2520) + 12))
window set >/dev/null || fail "the press on the start button, let go beside it, started a game"
layout_of set

read -r _ wx wy <<<"$(window set)"
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
wait_window game 0
layout_of game 0
drag_window game 4 10 -120 -80
press_and_travel "the board" game 300 200
press_and_travel "the menu button" game $(($(px 8895) + 40)) $(($(px 7380) + 15))
window menu >/dev/null && fail "the press on the menu button, let go beside it, opened the menu"

# Minimised and restored, the board is as it was, pixel for pixel.
park_pointer
wait_laid_out game 0
gid=$wid gx=$wx gy=$wy
cp "$XS_DIR/shot.png" "$XS_DIR/before.png"
click_at $((gx + $(px $((9660 + 120))))) $((gy + $(px $((30 + 120))))) # minimise
wait_for 50 sh -c "xprop -id $gid WM_STATE | grep -q Iconic" || fail "the game window was not minimised"
wait_gone game 0
xdotool windowactivate --sync "$gid"
wait_window game 0
park_pointer
# Both the board and the status panel as they were, in one screenshot.
as_before() {
    shot "$XS_DIR/after.png" &&
        "$look" same "$XS_DIR/before.png" $((gx + 10)) $((gy + 23)) "$XS_DIR/after.png" $((wx + 10)) $((wy + 23)) 661 455 &&
        "$look" same "$XS_DIR/before.png" $((gx + 9)) $((gy + 493)) "$XS_DIR/after.png" $((wx + 9)) $((wy + 493)) 573 29
}
wait_for 100 as_before || fail "the board or the status panel changed over minimising and restoring: $(as_before)"
echo "minimised and restored: board and status panel as they were"

menu() {
    read -r _ gx gy <<<"$(window game "${1:-0}")"
    click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232))))) # "Меню"
    wait_window menu
}
menu
drag_window menu 3 480 200 -60
drag_window menu 200 200 -90 50 # the score panel drags too
press_and_travel "the menu's close button" menu $(($(px 4800) + 20)) $(($(px 7110) + 10))
window menu >/dev/null || fail "the press on the close button, let go beside it, closed the menu"

# A saved game with one brick left, at the bottom of the first column: loaded and pressed, it
# brings the game-over window.
"$reg" add "$key" /v GameSaveA /d '0,3,100,Тест,1' /f >/dev/null
"$reg" add "$key" /v GameSaveB /d "0000000000400000000000$(printf '0%.0s' $(seq 154))" /f >/dev/null
read -r _ mx my <<<"$(window menu)"
click_at $((mx + $(px $((1750 + 675))))) $((my + $(px $((7110 + 150))))) # "Загрузить"
wait_gone menu
wait_window game 0
click_at $((wx + 10 + 20)) $((wy + 23 + 10 * 41 + 20)) # the brick
wait_window quest
layout_of quest
drag_window quest 150 80 100 150
press_and_travel "the play-again button" quest $(($(px 150) + 30)) $(($(px 1100) + 10))
window quest >/dev/null || fail "the press on the play-again button, let go beside it, closed the window"

# The other two levels, started from the settings window as the player would.
for level in 1 2; do
    "$reg" add "$key" /v GameLev /d $((level + 1)) /f >/dev/null
    menu "$((level - 1))"
    click_at $((wx + $(px $((3300 + 675))))) $((wy + $(px $((7110 + 150))))) # "Настройки"
    wait_window set
    click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
    wait_window game "$level"
    layout_of game "$level"
done

read -r _ gx gy <<<"$(window game 2)"
click_at $((gx + $(px $((10515 + 120))))) $((gy + $(px $((30 + 120))))) # close, the last window
wait_ended
echo "PASS"
