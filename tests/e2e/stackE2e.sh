#!/usr/bin/env bash
# No window gets lost behind the game window. With the menu open, a press on the board raises the
# game window over it, and "Меню" brings the menu back to the front. The game-over window belongs
# to the game window (WM_TRANSIENT_FOR): a press on the empty board and the menu opened and closed
# leave it on top, a game loaded from the menu makes it the new game window's (still without a
# taskbar button), and "Ещё раз" there deals a new board. On a 640 x 480 screen the game window,
# larger than the screen, keeps its top-left corner on it.
#   stackE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
start_game_session

# A saved game of two bricks, one press from its end: column 0, the bottom two rows.
empty_column=00000000000
saved=00000000033
for _ in $(seq 15); do saved+=$empty_column; done
"$reg" add "$key" /v GameSaveA /d "0,3,0,NoName,2" /f >/dev/null
"$reg" add "$key" /v GameSaveB /d "$saved" /f >/dev/null

on_top() { # KIND: the window's screenshot is its layout, nothing lies over it
    park_pointer
    read -r _ x y <<<"$(window "$1")" || return 1
    shot "$XS_DIR/top.png"
    "$look" layout "$XS_DIR/top.png" "$x" "$y" "$art" "$1" >"$XS_DIR/layout.out"
}

start_quelmora
wait_window set
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
wait_window game 0
gx=$wx gy=$wy gid=$wid
menu_button() { click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232))))); }

menu_button
wait_window menu
mx=$wx my=$wy
on_top menu || fail "the menu is not on top when it opens: $(cat "$XS_DIR/layout.out")"
click_at $((gx + 30)) $((gy + 300)) # the board, left of the menu
sleep 0.3
menu_button
wait_for 30 on_top menu || fail "\"Меню\" left the menu behind the game window: $(cat "$XS_DIR/layout.out")"
echo "a press on the board, then \"Меню\": the menu in front again"

click_at $((mx + $(px $((1750 + 675))))) $((my + $(px $((7110 + 150))))) # "Загрузить"
wait_gone menu
wait_window game 0
gx=$wx gy=$wy gid=$wid
click_at $((gx + 10 + 310 / 15)) $((gy + 23 + (10 * 620 + 310) / 15)) # the saved game's last group
wait_window quest
qid=$wid
xprop -id "$qid" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$gid")" ||
    fail "the game-over window is not the game window's: $(xprop -id "$qid" WM_TRANSIENT_FOR)"
on_top quest || fail "the game-over window is not on top: $(cat "$XS_DIR/layout.out")"

click_at $((gx + 30)) $((gy + 300)) # the empty board
sleep 0.3
on_top quest || fail "a press on the empty board hid the game-over window: $(cat "$XS_DIR/layout.out")"
echo "a press on the empty board leaves the game-over window on top"
menu_button
wait_window menu
click_at $((wx + $(px $((4800 + 525))))) $((wy + $(px $((7110 + 150))))) # the menu's "Выход"
wait_gone menu
on_top quest || fail "the menu opened and closed hid the game-over window: $(cat "$XS_DIR/layout.out")"
echo "the menu opened and closed leaves the game-over window on top"

# The saved game loaded from the menu: a new game window comes, and the game-over window, which
# stays open, belongs to it now and stays over it.
menu_button
wait_window menu
click_at $((wx + $(px $((1750 + 675))))) $((wy + $(px $((7110 + 150))))) # "Загрузить"
wait_gone menu
transient_of_new_game() {
    read -r gid gx gy <<<"$(window game 0)" && [ "$gid" != "$old_gid" ] &&
        xprop -id "$qid" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$gid")"
}
new_game() { read -r gid gx gy <<<"$(window game 0)" && [ "$gid" != "$old_gid" ]; }
old_gid=$gid
wait_for 100 new_game || fail "no new game window for the loaded game"
wait_window game 0
wait_for 30 on_top quest ||
    fail "the game loaded from the menu hid the game-over window: $(cat "$XS_DIR/layout.out")"
read -r qid _ <<<"$(window quest)"
wait_for 50 transient_of_new_game || fail "the game-over window is not the new game window's:" \
    "$(xprop -id "$qid" WM_TRANSIENT_FOR), the game window $(window game 0)"
skips_taskbar() { xprop -id "$qid" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
wait_for 30 skips_taskbar ||
    fail "the game-over window has a taskbar button now: $(xprop -id "$qid" _NET_WM_STATE)"
click_at $((gx + 30)) $((gy + 300)) # the loaded board, beside its bricks
sleep 0.3
on_top quest || fail "a press on the loaded board hid the game-over window: $(cat "$XS_DIR/layout.out")"
echo "a game loaded from the menu: the game-over window belongs to the new game window, on top"

read -r _ qx qy <<<"$(window quest)"
click_at $((qx + $(px $((150 + 825))))) $((qy + $(px $((1100 + 150))))) # "Ещё раз"
wait_gone quest
wait_window game 0
gx=$wx gy=$wy
full() {
    shot "$XS_DIR/board.png"
    local b
    b=$("$look" board "$XS_DIR/board.png" "$gx" "$gy" 0) || return 1
    [ -z "${b//[345]/}" ]
}
wait_for 50 full || fail "\"Ещё раз\" dealt no full board"
echo "\"Ещё раз\" on the game-over window: a full new board"
click_at $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120))))) # the close button
wait_ended
xsession_cleanup

# A screen smaller than the game window.
start_game_session 640x480
start_quelmora
wait_window set
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
wait_window game 0
[ "$wx,$wy" = "0,0" ] || fail "the game window on a 640 x 480 screen is at $wx,$wy, not 0,0"
echo "on a 640 x 480 screen the game window is at 0,0"
echo "PASS"
