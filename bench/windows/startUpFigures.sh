#!/usr/bin/env bash
# The figures of the program as the player sees them, side by side in one run on a private Xvfb
# with openbox. Not part of CI.
#
# Start-up: the program from the build tree and installed (cmake --install into a temporary
# prefix), and any further quelmora PROGRAMs given (another commit's build, say), against two
# yardsticks built the same way: the barest Qt 6 window of the settings window's size, and the
# same window showing the settings window's background picture and a line of Cyrillic text. They
# take turns, median of RUNS starts (default 5): the time until the first window (the game's
# loader) and the settings window are mapped and painted, and the resident memory 2 s after.
#
# The game window, for the build tree's program and each further PROGRAM, on the hard level with a
# fresh user: "Начать игру" clicked to the board on the screen, median of RUNS starts; then, in the
# last, a press on a brick to the new board on the screen, median of 100 presses, and a pointer
# move onto a brick to the status panel showing its points, median of 100 moves.
#   bench/windows/startUpFigures.sh [BUILD-FOLDER [PROGRAM...]]     (default build-release)
#   RUNS=5 PRESSES=100 MOVES=100 (environment) set the counts.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-release}
shift || true
others=("$@")
runs=${RUNS:-5} presses=${PRESSES:-100} moves=${MOVES:-100}
program=$build/bin/quelmora reg=$build/bin/quelmora-reg look=$build/bin/e2eLook
source "$top/tests/e2e/e2e.sh"
start_game_session
cmake --install "$build" --prefix "$XS_DIR/prefix" >/dev/null

# The windows are centred: the square at 345, 292 lies inside the settings window (350 x 200) but
# left of the loader (301 x 200); the one at 400, 300 inside both.
echo "== start-up"
"$build/bin/startUpFigure" "$runs" 345 292 400 300 2000 "$build/bin/bareQtWindow" \
    "$build/bin/barePictureWindow" "$program" "$XS_DIR/prefix/bin/quelmora" "${others[@]}"

# The game window of the hard level (720 x 530, centred): the board's top-left cell at 10, 23
# within it, 35 x 23 cells of 20 pixels; the status panel at 9, 493.
read -r gw gh <<<"$(size_of game 2)"
gx=$(((1024 - gw) / 2)) gy=$(((768 - gh) / 2))
user=0
for program in "$build/bin/quelmora" "${others[@]}"; do
    echo
    echo "== the game window: $program"
    clicks=()
    for round in $(seq "$runs"); do
        user=$((user + 1))
        export XDG_DATA_HOME="$XS_DIR/data-$user"
        hive="$XDG_DATA_HOME/quelmora/hive.db"
        mkdir -p "$XDG_DATA_HOME/quelmora"
        "$reg" --hive "$hive" add "$key" /v GameLev /d 3 /f >/dev/null
        "$reg" --hive "$hive" add "$key" /v GameCol /d 6 /f >/dev/null
        start_quelmora
        wait_window set
        park_pointer
        # The presses in the last round only.
        n=0
        [ "$round" = "$runs" ] && n=$presses
        out=$("$build/bin/boardFigure" "$n" $((wx + $(px $((480 + 750))))) \
            $((wy + $(px $((2520 + 187))))) $((gx + 10)) $((gy + 23)) 35 23 20)
        echo "$out"
        clicks+=("$(sed -n 's/^click on the start button to the board on the screen: \([0-9.]*\) ms.*/\1/p' <<<"$out")")
        if [ "$round" != "$runs" ]; then
            kill "$app"
            wait "$app" 2>/dev/null || true
            wait_gone game 2
        fi
    done
    printf '%s\n' "${clicks[@]}" | sort -n |
        awk '{ v[NR] = $1 } END { printf "click to board: median %.2f ms of %d\n", v[int((NR + 1) / 2)], NR }'
    wait_window game 2
    park_pointer
    shot "$XS_DIR/board.png"
    board=$("$look" board "$XS_DIR/board.png" "$wx" "$wy" 2)
    read -r x y n <<<"$("$look" choose "$board" 2)"
    # Off: the strip of picGame beyond the last column, which shows 0. On: the largest group's
    # brick. The panel's part from "Выбрано: " on, where the number changes.
    "$build/bin/statusFigure" "$moves" $((wx + 10 + 700)) $((wy + 23 + 200)) \
        $((wx + 10 + x * 20 + 10)) $((wy + 23 + y * 20 + 10)) \
        $((wx + 9 + 3000 / 15)) $((wy + 493)) 70 29
    echo "(the group under the pointer: $n bricks)"
    kill "$app"
    wait "$app" 2>/dev/null || true
    wait_gone game 2
done
