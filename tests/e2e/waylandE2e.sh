#!/usr/bin/env bash
# The program natively on Wayland (weston, driven through the Xvfb it shows on), a whole game as a
# player plays it. The settings window shows under the app id of its desktop entry; a flat button
# left straight out of the window drops its hover face; a drag on a window's bare background has
# the compositor move it with the pointer; a game played to its empty board brings the game-over
# window, a child of the game window, and enters the table; a game saved from the menu and loaded
# while the game-over window is open comes back as it was, and the game-over window becomes the new
# game window's; the minimise button minimises; the game-over window's "Выход" ends the program.
# What the program asks of the compositor is read from WAYLAND_DEBUG; standard error holds nothing
# else, and no OpenGL stack is mapped.
#   waylandE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
source "$(dirname "$0")/westonSession.sh"
start_game_session
start_weston

# What the program asked of the compositor, one line a request, each window named by its size and
# the toplevel's number in order of making ("350x200#1"): "parent CHILD PARENT" (0 for none),
# "move WINDOW", "minimize WINDOW", "app_id WINDOW ID".
requests() {
    sed -nE \
        -e 's/.* -> xdg_surface@([0-9]+)\.get_toplevel\(new id xdg_toplevel@([0-9]+)\).*/toplevel \1 \2/p' \
        -e 's/.* -> xdg_surface@([0-9]+)\.set_window_geometry\([0-9-]+, [0-9-]+, ([0-9]+), ([0-9]+)\).*/geometry \1 \2x\3/p' \
        -e 's/.* -> xdg_toplevel@([0-9]+)\.set_parent\(xdg_toplevel@([0-9]+)\).*/parent \1 \2/p' \
        -e 's/.* -> xdg_toplevel@([0-9]+)\.set_parent\(nil\).*/parent \1 -/p' \
        -e 's/.* -> xdg_toplevel@([0-9]+)\.move\(.*/move \1/p' \
        -e 's/.* -> xdg_toplevel@([0-9]+)\.set_minimized\(\).*/minimize \1/p' \
        -e 's/.* -> xdg_toplevel@([0-9]+)\.set_app_id\("([^"]*)"\).*/app_id \1 \2/p' \
        "$XS_DIR/err" | awk '
        # Object numbers are used again once freed: each toplevel made is a number of its own.
        $1 == "toplevel" { made++; ofSurface[$2] = made; ofToplevel[$3] = made; next }
        $1 == "geometry" { size[ofSurface[$2]] = $3; next }
        { n++; what[n] = $1; who[n] = ofToplevel[$2]; arg[n] = $3
          if ($1 == "parent") arg[n] = $3 == "-" ? 0 : ofToplevel[$3] }
        END { for (i = 1; i <= n; i++) {
                line = what[i] " " size[who[i]] "#" who[i]
                if (what[i] == "parent") line = line " " (arg[i] ? size[arg[i]] "#" arg[i] : 0)
                else if (arg[i] != "") line = line " " arg[i]
                print line } }'
}
asked() { requests | grep -E "$1"; }
times_asked() { requests | grep -cE "$1" || true; }
wait_asked() { wait_for 50 asked "$1" || fail "the program did not ask for $2: $(requests | tr '\n' ';')"; }

# A raster program stays raster: neither Mesa's EGL nor its drivers nor LLVM are mapped (the
# toolkit's own libEGL.so.1, a small dispatcher linked by every Qt program, is).
opengl_mapped() { grep -aoE '[^/ ]*(EGL_mesa|LLVM|_dri)[^/ ]*\.so[^ ]*' "/proc/$app/maps" | sort -u || true; }
no_opengl() {
    local mapped
    mapped=$(opengl_mapped | tr '\n' ' ')
    [ -z "$mapped" ] || fail "the program maps the OpenGL stack at $1: $mapped"
}
errors() { grep -av '^\[ *[0-9.]*\] ' "$XS_DIR/err" || true; }
no_errors() { [ -z "$(errors)" ] || fail "the program said on standard error: $(errors | head -5)"; }

# Presses the window KIND at X,Y with the left button and moves a step: the program asks for a
# move of that window (SIZE), and from there the window follows the pointer's travel DX,DY to the
# pixel (the step before the compositor took it may be lost) until the button goes up.
drag() {
    local kind=$1 level=$2 x=$3 y=$4 dx=$5 dy=$6 size=$7 x0 y0 i before
    wait_place "$kind" "$level"
    x0=$wx y0=$wy
    before=$(times_asked "^move $size")
    more_moves() { (($(times_asked "^move $size") > before)); }
    xdotool mousemove $((x0 + x)) $((y0 + y))
    player_pause 0.2
    xdotool mousedown 1
    xdotool mousemove $((x0 + x + 3)) $((y0 + y))
    wait_for 50 more_moves || { xdotool mouseup 1; fail "no move asked for the $kind window: $(requests | tr '\n' ';')"; }
    player_pause 0.1
    for i in $(seq 1 10); do
        xdotool mousemove $((x0 + x + 3 + dx * i / 10)) $((y0 + y + dy * i / 10))
        player_pause 0.03
    done
    xdotool mouseup 1
    park
    wait_place "$kind" "$level"
    local mx=$((wx - x0)) my=$((wy - y0))
    ((mx >= dx && mx <= dx + 3 && my == dy)) ||
        fail "the $kind window moved by $mx,$my for a pointer travel of $((dx + 3)),$dy after the press"
    echo "dragged the $kind window by $mx,$my (xdg_toplevel.move)"
}

# A drag of 60,40 towards the output's middle, so that the window stays wholly on it.
drag_inward() {
    local kind=$1 level=$2 x=$3 y=$4 size=$5 dx=60 dy=40
    wait_place "$kind" "$level"
    ((wx - ox + ${size%x*} / 2 > 480)) && dx=-60
    ((wy - oy + ${size#*x} / 2 > 340)) && dy=-40
    drag "$kind" "$level" "$x" "$y" "$dx" "$dy" "$size"
}

# The game-over window stays above the game window: where weston put it over a button of the game
# window, the player drags it into a corner of the output clear of that button (X Y W H).
uncover() {
    local bx=$1 by=$2 bw=$3 bh=$4 tx ty
    ((qx < bx + bw && bx < qx + 300 && qy < by + bh && by < qy + 100)) || return 0
    for corner in "10 10" "650 10" "10 570" "650 570"; do
        read -r tx ty <<<"$corner"
        tx=$((ox + tx)) ty=$((oy + ty))
        if ! ((tx < bx + bw && bx < tx + 300 && ty < by + bh && by < ty + 100)); then
            drag quest 0 150 80 $((tx - qx - 3)) $((ty - qy)) 300x100
            qx=$wx qy=$wy
            return 0
        fi
    done
}

WAYLAND_DEBUG=client "$program" >"$XS_DIR/out" 2>"$XS_DIR/err" &
app=$!
enter_weston
wait_place set 0
sx=$wx sy=$wy
asked '^app_id 350x200#[0-9]+ org\.ferrowind\.Quelmora$' >/dev/null ||
    fail "the app id is not org.ferrowind.Quelmora: $(asked '^app_id' | head -1)"
echo "the settings window shows, app id org.ferrowind.Quelmora"
no_opengl "the settings window"

# Onto "Начать игру", and straight out of the window: its face is flat again.
xdotool mousemove $((sx + 80)) $((sy + 180))
player_pause 0.2
xdotool mousemove $((sx + 81)) $((sy + 180))
player_pause 0.3
park
left_flat() { shot "$XS_DIR/left.png" && "$look" layout "$XS_DIR/left.png" "$sx" "$sy" "$art" set; }
wait_for 30 left_flat ||
    fail "a button left straight out of the window keeps its hover face: $(left_flat | head -5)"
echo "a button left straight out of the window drops its hover face"

drag_inward set 0 20 20 350x200
click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
park
wait_place game 0
no_opengl "the game window"
echo "no OpenGL stack mapped"
drag_inward game 0 4 10 682x530
gx=$wx gy=$wy

# The board on the screen; cells under a rectangle of the screen read '-'.
board_now() {
    shot "$XS_DIR/board.png"
    "$look" board "$XS_DIR/board.png" "$gx" "$gy" 0 "$@"
}
screen_shows() { [ "$(board_now)" = "$1" ]; }
cell_x() { echo $((gx + 10 + ($1 * 620 + 310) / 15)); }
cell_y() { echo $((gy + 23 + ($1 * 620 + 310) / 15)); }
count_bricks() { local b=${1//[0-]/}; echo ${#b}; }
score=0
play_turn() { # the largest group, pressed, and the board the rules give after it on the screen
    local x y n points
    read -r x y n <<<"$("$look" choose "$board" 0)"
    read -r board points <<<"$("$look" remove "$board" 0 "$x" "$y")"
    click_at "$(cell_x "$x")" "$(cell_y "$y")"
    park # weston draws the pointer into the screenshot
    score=$((score + points))
    [ "$(count_bricks "$board")" = 0 ] && return 0 # the game-over window comes over the board
    wait_for 100 screen_shows "$board" ||
        fail "after pressing $x,$y (a group of $n) the screen shows $(board_now) instead of $board"
}
first_board() { board=$(board_now) && [ "${#board}" = 176 ] && [ -z "${board//[345]/}" ]; }
wait_for 50 first_board || fail "the new board is not 176 bricks of the first three colours: $board"
echo "a full board of 3 colours"
for _ in 1 2 3; do play_turn; done

# Saved from the menu: the hive holds the board on the screen.
menu_button() { click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232))))); }
menu_button
park
wait_place menu 0
click_at $((wx + $(px $((150 + 675))))) $((wy + $(px $((7110 + 150))))) # "Сохранить"
park
wait_absent menu 0
wait_for 100 screen_shows "$board" || fail "after saving the screen shows $(board_now), not $board"
saved_board=$board saved_score=$score
[ "$(stored GameSaveB)" = "$saved_board" ] || fail "saved cells $(stored GameSaveB), the screen $saved_board"
[ "$(stored GameSaveA)" = "0,3,$score,NoName,$(count_bricks "$saved_board")" ] ||
    fail "saved header $(stored GameSaveA)"
echo "saved: $(stored GameSaveA), the cells as on the screen"

turns=3
while [ "$(count_bricks "$board")" != 0 ]; do
    play_turn
    turns=$((turns + 1))
done
echo "the board emptied in $turns turns for $score points"

# Game over: the question, a child of the game window (placed where weston likes); the table as
# the game ended.
wait_place quest 0
qx=$wx qy=$wy
wait_asked '^parent 300x100#[0-9]+ 682x530#' "the game window as the game-over window's parent"
echo "game over: $(asked '^parent 300x100' | tail -1) (xdg_toplevel.set_parent)"
final=$(board_now "$qx" "$qy" 300 100) && [ -z "${final//[0-]/}" ] || fail "the board at the end reads $final"
if ((score > 0)); then
    [ "$(stored Score00)" = "$score" ] && [ "$(stored HiRes0)" = "$score" ] ||
        fail "rank 0: $(stored Score00), best $(stored HiRes0), the game scored $score"
else
    [ "$(stored Score00)" = 0 ] || fail "a score of $score entered"
fi
echo "hive: Score00 $(stored Score00), HiRes0 $(stored HiRes0)"
drag_inward quest 0 150 80 300x100
qx=$wx qy=$wy

# Loaded from the menu, the game-over window open: the saved board in a new game window, and the
# game-over window the new one's, on top.
old_game=$(asked '^parent 300x100' | tail -1 | cut -d' ' -f3)
uncover $((gx + 593)) $((gy + 492)) 80 31 # "Меню"
menu_button
park
wait_place menu 0
click_at $((wx + $(px $((1750 + 675))))) $((wy + $(px $((7110 + 150))))) # "Загрузить"
park
wait_absent menu 0
reparented() {
    local last
    last=$(asked '^parent 300x100' | tail -1 | cut -d' ' -f3)
    [[ "$last" == 682x530#* ]] && [ "$last" != "$old_game" ]
}
wait_for 100 reparented ||
    fail "the game-over window is not the new game window's: $(asked '^parent' | tr '\n' ';')"
wait_place quest 0
qx=$wx qy=$wy
wait_place game 0 "$qx" "$qy" 300 100
gx=$wx gy=$wy
loaded_shows() {
    local seen=$1 want=$2 i
    [ "${#seen}" = "${#want}" ] || return 1
    for ((i = 0; i < ${#want}; i++)); do
        [ "${seen:i:1}" = - ] || [ "${seen:i:1}" = "${want:i:1}" ] || return 1
    done
}
loaded_now() { loaded_shows "$(board_now "$qx" "$qy" 300 100)" "$saved_board"; }
wait_for 100 loaded_now || fail "the loaded board reads $(board_now "$qx" "$qy" 300 100), saved $saved_board"
echo "loaded: the saved board; the game-over window $(asked '^parent 300x100' | tail -1), on top"

# The minimise button.
uncover $((gx + 644)) $((gy + 2)) 16 16
click_at $((gx + $(px $((9660 + 120))))) $((gy + $(px $((30 + 120))))) # minimise
park
wait_asked '^minimize 682x530' "the game window minimised"
wait_absent game 0 "$qx" "$qy" 300 100
echo "the minimise button: $(asked '^minimize' | tail -1) (xdg_toplevel.set_minimized), the window gone"

no_errors
wait_place quest 0
click_at $((wx + $(px $((2700 + 825))))) $((wy + $(px $((1100 + 150))))) # "Выход"
wait_for 100 ended || fail "the program did not end"
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "the program ended with $status"
no_errors
echo "\"Выход\" ended the program with 0; nothing on standard error"
echo "PASS"
