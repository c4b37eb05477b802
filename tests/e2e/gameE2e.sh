#!/usr/bin/env bash
# A whole game as a player plays it, judged from the screen and the hive: the test player reads
# the board from screenshots and presses the largest group until the board is empty, and after
# every press the board on the screen must be the one the rules give (the group gone, the bricks
# above fallen, empty columns closed). Then the game-over question and the table entry; "Ещё раз"
# deals a full new board; the menu opens once and shows the new row; a saved game comes back
# pixel for pixel after the game window was closed; the settings again; exit ends the program.
#   gameE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
start_game_session
start_quelmora
wait_window set
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
wait_window game 0
gx=$wx gy=$wy

# The board of level index 0 on the screen; cells under a rectangle of the screen read '-'.
board_now() {
    shot "$XS_DIR/board.png"
    "$look" board "$XS_DIR/board.png" "$gx" "$gy" 0 "$@"
}
# Waits until the screen shows the board $1; every other board seen meanwhile must still obey
# the fall and the closing of columns (a half-drawn turn must not show a floating brick).
screen_shows() {
    local seen
    seen=$(board_now) || true
    [ "$seen" = "$1" ] && return 0
    if [ "$seen" != "${last_seen:-}" ] && [[ "$seen" != *'?'* ]]; then
        "$look" check "$seen" 0 >"$XS_DIR/check" || { cp "$XS_DIR/check" "$XS_DIR/broken"; }
    fi
    last_seen=$seen
    return 1
}
cell_x() { echo $((gx + 10 + ($1 * 620 + 310) / 15)); }
cell_y() { echo $((gy + 23 + ($1 * 620 + 310) / 15)); }
count_bricks() { local b=${1//[0-]/}; echo ${#b}; }

# One turn of the test player: the largest group, pressed, and the board the rules give after it.
score=0
play_turn() {
    local x y n expected points
    read -r x y n <<<"$("$look" choose "$board" 0)"
    read -r expected points <<<"$("$look" remove "$board" 0 "$x" "$y")"
    click_at "$(cell_x "$x")" "$(cell_y "$y")"
    score=$((score + points))
    board=$expected
    if [ "$(count_bricks "$board")" = 0 ]; then
        return 0 # the game-over window comes over the board: looked at below
    fi
    last_seen=""
    wait_for 100 screen_shows "$board" ||
        fail "after pressing $x,$y (a group of $n) the screen shows $(board_now) instead of $board"
    [ -e "$XS_DIR/broken" ] && fail "a board on the screen broke the rules: $(cat "$XS_DIR/broken")"
    return 0
}

first_board() { board=$(board_now); }
wait_for 50 first_board || fail "the new board has cells of no colour: $board"
[ "${#board}" = 176 ] && [ -z "${board//[345]/}" ] ||
    fail "the new board is not 176 bricks of the first three colours: $board"
"$look" grid "$XS_DIR/board.png" "$gx" "$gy" 0 || fail "the board's cells are not on their grid"
echo "a full board of 3 colours, every cell on its grid"

turns=0
while [ "$(count_bricks "$board")" != 0 ]; do
    play_turn
    turns=$((turns + 1))
done
echo "the board emptied in $turns turns, each one as the rules say, for $score points"

wait_window quest
qx=$wx qy=$wy
# The game window keeps its empty board behind the question.
final=$(board_now "$qx" "$qy" 300 100) || fail "the empty board reads $final"
[ -z "${final//[0-]/}" ] && [[ "$final" == *0* ]] || fail "the board at the end is not empty: $final"
park_pointer
wait_laid_out quest
cp "$XS_DIR/shot.png" "$XS_DIR/quest.png"
# The question's two lines: their text starts 100 twips into the panel, the second 650 further.
read -r l1 t1 _ b1 <<<"$("$look" ink "$XS_DIR/quest.png" $((qx + 8)) $((qy + 8)) 284 20 211 222 219 24)"
read -r l2 t2 _ b2 <<<"$("$look" ink "$XS_DIR/quest.png" $((qx + 8)) $((qy + 34)) 284 24 211 222 219 24)"
[ "$l1" != none ] && [ "$l2" != none ] || fail "the question has not its two lines"
shift2=$((l2 - l1))
((l1 - qx - 8 >= 5 && l1 - qx - 8 <= 9 && shift2 >= 41 && shift2 <= 46)) ||
    fail "the question's lines start at $((l1 - qx - 8)) and $((l2 - qx - 8)) in the panel"
echo "game over: the question in two lines, the second $shift2 pixels further right"

# The table as the game ended: a first game enters rank 0 when it beat the default row's 0.
if ((score > 0)); then
    [ "$(stored Score00)" = "$score" ] && [ "$(stored Name00)" = NoName ] &&
        [ "$(stored HiRes0)" = "$score" ] || fail "rank 0: $(stored Score00) $(stored Name00), best $(stored HiRes0)"
    [[ "$(stored Date00)" == "$(date +%x) "* ]] || fail "Date00 is $(stored Date00), not today"
    [ "$(stored Score01)" = 0 ] && [ "$(stored Name01)" = NoName ] && [ -z "$(stored Date01)" ] ||
        fail "rank 1 is not the default row"
else
    [ "$(stored Score00)" = 0 ] && [ "$(stored HiRes0)" = 0 ] || fail "a score of $score entered"
fi
echo "hive: Score00 $(stored Score00), Name00 $(stored Name00), Date00 $(stored Date00), HiRes0 $(stored HiRes0)"
rows=$("$reg" query "$key" | grep -cE '^    Score0[0-9]    REG_SZ    .+$')

# Play again: a fresh, full board.
click_at $((qx + $(px $((150 + 825))))) $((qy + $(px $((1100 + 150))))) # "Ещё раз"
wait_gone quest
wait_window game 0
gx=$wx gy=$wy
full_board() { board=$(board_now) && [ -z "${board//[345]/}" ]; }
wait_for 50 full_board || fail "no full new board after playing again: $(board_now)"
"$look" grid "$XS_DIR/board.png" "$gx" "$gy" 0 || fail "the new board's cells are not on their grid"
echo "play again: a full new board"
score=0
for _ in 1 2 3; do play_turn; done

# The menu button twice: one menu, showing a row for each score in the table.
menu_button() { click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232))))); }
menu_button
wait_window menu
mid=$wid
menu_button
# The press on the game window raised it over the menu; the menu's task bar button brings it back.
# Once the menu is painted again the program has handled the second press, which came before.
xdotool windowactivate --sync "$mid"
park_pointer
wait_laid_out menu
mx=$wx my=$wy
cp "$XS_DIR/shot.png" "$XS_DIR/menu.png"
[ "$(xdotool search --onlyvisible --name '^Quelmora - Menu$' | wc -l)" = 1 ] || fail "two menus"
shown=0
for n in $(seq 2 31); do
    [ "$("$look" ink "$XS_DIR/menu.png" $((mx + 7 + 250 / 15)) $((my + 14 + n * 14)) 60 13 192 212 205 30)" = none ] && break
    shown=$((shown + 1))
done
[ "$shown" = "$rows" ] || fail "the menu shows $shown rows, the table holds $rows"
echo "one menu, showing the table's $rows rows"

# Save, close the game window (the menu keeps the program running), load.
click_at $((mx + $(px $((150 + 675))))) $((my + $(px $((7110 + 150))))) # "Сохранить"
wait_gone menu
park_pointer
# The part of the board the menu lay over is painted again before the screenshot is kept.
wait_laid_out game 0
cp "$XS_DIR/shot.png" "$XS_DIR/saved.png"
saved_board=$("$look" board "$XS_DIR/saved.png" "$gx" "$gy" 0) || fail "the board reads $saved_board"
[ "$(stored GameSaveB)" = "$saved_board" ] || fail "saved cells $(stored GameSaveB), the screen $saved_board"
[ "$(stored GameSaveA)" = "0,3,$score,NoName,$(count_bricks "$saved_board")" ] ||
    fail "saved header $(stored GameSaveA)"
echo "saved: $(stored GameSaveA), the cells as on the screen"
menu_button
wait_window menu
mx=$wx my=$wy
click_at $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120))))) # the close button
wait_gone game 0
ended && fail "closing the game window with the menu open ended the program"
click_at $((mx + $(px $((1750 + 675))))) $((my + $(px $((7110 + 150))))) # "Загрузить"
wait_gone menu
wait_window game 0
park_pointer
as_saved() {
    shot "$XS_DIR/loaded.png" &&
        "$look" same "$XS_DIR/saved.png" $((gx + 10)) $((gy + 23)) "$XS_DIR/loaded.png" $((wx + 10)) $((wy + 23)) 661 455
}
wait_for 100 as_saved || fail "the loaded board is not the saved one, pixel for pixel: $(as_saved)"
gx=$wx gy=$wy
echo "loaded: the saved board, pixel for pixel"

menu_button
wait_window menu
click_at $((wx + $(px $((3300 + 675))))) $((wy + $(px $((7110 + 150))))) # "Настройки"
wait_window set
wait_for 50 sh -c "[ \$(xdotool search --onlyvisible --name '^Quelmora' | wc -l) = 1 ]" ||
    fail "other windows stayed beside the settings window"
echo "back at the settings window, alone"

click_at $((wx + $(px $((3360 + 750))))) $((wy + $(px $((2520 + 187))))) # "Выход"
wait_ended
echo "exit ended the program with 0"
echo "PASS"
