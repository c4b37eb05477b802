#!/usr/bin/env bash
# How long each way out of the program takes, from the player's click (the button's release, which
# is when a button clicks) to the process's end, median of 10 runs each, on a private Xvfb with
# openbox: the settings window's "Выход", the game-over window's "Выход" without and with the menu
# open, the game window's close button as the last window, and the menu's "Выход" as the last
# window (the game window closed before it). The click's own delivery (xdotool's start) is in the
# figures: a few milliseconds. Not part of CI.
#   bench/windows/exitFigures.sh [BUILD-FOLDER] [RUNS]     (default build, the one scripts/run plays)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
runs=${2:-10}
program="$build/bin/quelmora" reg="$build/bin/quelmora-reg" look="$build/bin/e2eLook"
source "$top/tests/e2e/e2e.sh"
start_game_session
export E2E_PATIENCE=10

# Milliseconds from the release of a press at X Y to the program's end.
click_to_end() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool mousemove $(($1 + 1)) "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    local from=$EPOCHREALTIME
    xdotool mouseup 1
    # A click that missed leaves the program running: it is ended after 10 s, and says so.
    (sleep 10 && kill "$app" 2>/dev/null && echo "the click at $1,$2 did not end the program" >&2) &
    local guard=$!
    wait "$app" || true
    local to=$EPOCHREALTIME
    kill "$guard" 2>/dev/null || true
    awk -v a="$from" -v b="$to" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

started() {
    start_quelmora
    wait_window set
}
to_game() {
    started
    click_at $((wx + 82)) $((wy + 180)) # "Начать игру"
    wait_window game 0
    gx=$wx gy=$wy
}
open_menu() {
    click_at $((gx + 633)) $((gy + 507)) # "Меню"
    wait_window menu
    mx=$wx my=$wy
}
# A saved game with one brick left: loaded and pressed, it ends at once.
to_game_over() {
    to_game
    open_menu
    click_at $((mx + 162)) $((my + 484)) # "Загрузить"
    wait_gone menu
    wait_window game 0
    gx=$wx gy=$wy
    click_at $((gx + 30)) $((gy + 23 + 10 * 41 + 20)) # the brick
    wait_window quest
    qx=$wx qy=$wy qid=$wid
}

way_settings_exit() {
    started
    click_to_end $((wx + 257)) $((wy + 180))
}
way_game_over_exit() {
    to_game_over
    click_to_end $((qx + $(px $((2700 + 825))))) $((qy + $(px $((1100 + 150)))))
}
way_game_over_exit_with_menu() {
    to_game_over
    open_menu
    xdotool windowactivate --sync "$qid" # the menu opens over the question
    click_to_end $((qx + $(px $((2700 + 825))))) $((qy + $(px $((1100 + 150)))))
}
way_game_window_closed() {
    to_game
    click_to_end $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120))))) # the close button
}
way_menu_closed_last() {
    to_game
    open_menu
    click_at $((gx + $(px $((9915 + 120))))) $((gy + $(px $((30 + 120)))))
    wait_gone game 0
    click_to_end $((mx + $(px $((4800 + 525))))) $((my + $(px $((7110 + 150)))))
}

"$reg" add "$key" /v GameSaveA /d '0,3,100,Тест,1' /f >/dev/null
"$reg" add "$key" /v GameSaveB /d "0000000000400000000000$(printf '0%.0s' $(seq 154))" /f >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for way in settings_exit game_over_exit game_over_exit_with_menu game_window_closed menu_closed_last; do
    figures=()
    for _ in $(seq "$runs"); do
        # Each run in a shell of its own, the program its child: the shell waits for its end.
        figures+=("$("way_$way" | tail -1)")
    done
    printf '%-26s median %6s ms   (%s)\n' "$way" "$(printf '%s\n' "${figures[@]}" | median)" "${figures[*]}"
done
