#!/usr/bin/env bash
# The figure of the preview on a real X server (xcb): the game on a private Xvfb with openbox, on
# the hard level, and the time from a pointer move onto a brick until the status panel on the
# screen shows the group's points, median of 200 moves. Not part of CI.
#   bench/windows/statusFigure.sh [BUILD-FOLDER]     (default build-release)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-release}
program=$build/bin/quelmora reg=$build/bin/quelmora-reg look=$build/bin/e2eLook
source "$top/tests/e2e/e2e.sh"
start_game_session
mkdir -p "$XDG_DATA_HOME/quelmora"
"$reg" --hive "$hive" add "$key" /v GameLev /d 3 /f >/dev/null
start_quelmora
wait_window set
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
wait_window game 2
park_pointer
shot "$XS_DIR/board.png"
board=$("$look" board "$XS_DIR/board.png" "$wx" "$wy" 2)
read -r x y n <<<"$("$look" choose "$board" 2)"
# Off: the strip of picGame beyond the last column, which shows 0. On: the largest group's brick.
# The panel's part from "Выбрано: " on, where the number changes.
"$build/bin/statusFigure" 200 $((wx + 10 + 700)) $((wy + 23 + 200)) \
    $((wx + 10 + x * 20 + 10)) $((wy + 23 + y * 20 + 10)) \
    $((wx + 9 + 3000 / 15)) $((wy + 493)) 70 29
echo "(the group under the pointer: $n bricks)"
