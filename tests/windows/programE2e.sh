#!/usr/bin/env bash
# The program for real, on Xvfb with openbox, driven by xdotool as a player would: a new user's
# first start (the controls registered by the program itself), a second start that ends at once,
# the settings window, a game, the menu, saving, loading a game with one brick left, the game-over
# question, back to the settings, and exit.
#   programE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/../e2e/e2e.sh"
start_game_session
start_quelmora
wait_window set
sx=$wx sy=$wy
[ "$sx,$sy" = "337,284" ] || fail "settings window at $sx,$sy, want centred at 337,284"
[ "$(stored GameLev)" = 1 ] && [ "$(stored GameCol)" = 3 ] && [ "$(stored GameNam)" = NoName ] ||
    fail "the first run did not store the defaults"
echo "settings window centred; defaults stored"

# A second start while this one runs ends at once with 0 and shows nothing.
status=0
"$program" >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second start ended with $status"
[ "$(visible_windows)" = 1 ] || fail "a second start showed a window"
echo "second start: ended with 0, no window"

click_at $((sx + 82)) $((sy + 180)) # "Начать игру"
wait_window game
gx=$wx gy=$wy
echo "game window at $gx,$gy"
window set >/dev/null && fail "the settings window stayed open"

menu() {
    click_at $((gx + 633)) $((gy + 507)) # "Меню"
    wait_window menu
    mx=$wx my=$wy
}
menu
click_at $((mx + 55)) $((my + 484)) # "Сохранить"
wait_gone menu
[ "$(stored GameSaveA)" = "0,3,0,NoName,176" ] || fail "saved header $(stored GameSaveA)"
echo "saved: $(stored GameSaveA)"

# A saved game with one brick left, at the bottom of the first column, to finish at once.
"$reg" add "$key" /v GameSaveA /d '0,3,100,Тест,1' /f >/dev/null
"$reg" add "$key" /v GameSaveB /d "0000000000400000000000$(printf '0%.0s' $(seq 154))" /f >/dev/null
menu
click_at $((mx + 162)) $((my + 484)) # "Загрузить"
wait_gone menu
wait_window game
gx=$wx gy=$wy
click_at $((gx + 30)) $((gy + 23 + 10 * 41 + 20)) # the brick
wait_window quest
[ "$(stored Name00)" = "Тест" ] && [ "$(stored Score00)" = 95 ] ||
    fail "the loaded game did not enter the table: $(stored Score00) $(stored Name00)"
echo "loaded game finished: game-over question, 95 points for Тест in the table"

menu
click_at $((mx + 265)) $((my + 484)) # "Настройки"
wait_window set
sx=$wx sy=$wy
wait_for 50 sh -c "[ \$(xdotool search --onlyvisible --name Quelmora | wc -l) = 1 ]" ||
    fail "other windows stayed open beside the settings window"
echo "back at the settings window, alone"

click_at $((sx + 257)) $((sy + 180)) # "Выход"
wait_ended
echo "exit ended the program with 0"
