#!/usr/bin/env bash
# Every press counts, however quickly it follows the one before (the window system calls a quick
# second press a double click). For gaps of 0.1, 0.2 and 0.4 s: two clicks on an arrow of the
# colours' scroll bar move it two steps (the hive's GameCol after "Начать игру"); two presses on
# one brick remove two groups, the second one the group that fell into its place (the board on the
# screen); and two clicks on a flat button raise Click twice (quelmora-ctltest on a real window).
#   pressesE2e.sh QUELMORA QUELMORA-REG E2E-LOOK QUELMORA-CTLTEST
set -euo pipefail
program=$1 reg=$2 look=$3 ctltest=$4
source "$(dirname "$0")/e2e.sh"
start_game_session
start_quelmora

# Two clicks of the left button at the screen point, GAP milliseconds apart.
two_clicks() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool mousemove $(($1 + 1)) "$2"
    sleep 0.1
    xdotool click --repeat 2 --delay "$3" 1
}

# The board on the screen; fails while a cell shows no brick's colour nor the empty one.
board_now() {
    shot "$XS_DIR/board.png"
    "$look" board "$XS_DIR/board.png" "$gx" "$gy" 0
}
shows() { [ "$(board_now)" = "$1" ]; }
cell() { echo "${1:$(($2 * 11 + $3)):1}"; }

colours=3
for gap in 100 200 400; do
    wait_window set
    sx=$wx sy=$wy
    # The arrows are the scroll bar's last and first 4 pixels: it lies at 1080,1360 twips, 200
    # pixels wide and 14 high.
    if [ "$colours" = 3 ]; then
        two_clicks $((sx + 72 + 198)) $((sy + 91 + 7)) "$gap"
        want=5
    else
        two_clicks $((sx + 72 + 1)) $((sy + 91 + 7)) "$gap"
        want=3
    fi
    click_at $((sx + $(px $((480 + 750))))) $((sy + $(px $((2520 + 187))))) # "Начать игру"
    wait_window game 0
    gx=$wx gy=$wy
    [ "$(stored GameCol)" = "$want" ] ||
        fail "two clicks $gap ms apart moved the colours from $colours to $(stored GameCol), not $want"
    echo "two clicks $gap ms apart on an arrow: colours $colours -> $want"
    colours=$want

    # A brick of the bottom row whose place a brick falls into when its group goes.
    wait_for 50 board_now || fail "no whole board on the screen: $(board_now)"
    board=$(board_now)
    chosen=""
    for x in $(seq 0 15); do
        read -r once _ <<<"$("$look" remove "$board" 0 "$x" 10)"
        [ "$(cell "$once" "$x" 10)" != 0 ] || continue
        read -r twice _ <<<"$("$look" remove "$once" 0 "$x" 10)"
        chosen=$x
        break
    done
    [ -n "$chosen" ] || fail "no brick of the bottom row has one above it: $board"
    two_clicks $((gx + 10 + (chosen * 620 + 310) / 15)) $((gy + 23 + (10 * 620 + 310) / 15)) "$gap"
    wait_for 50 shows "$twice" || {
        [ "$(board_now)" = "$once" ] && fail "two presses $gap ms apart removed one group only"
        fail "after two presses $gap ms apart the board is $(board_now), want $twice"
    }
    echo "two presses $gap ms apart on a brick: two groups gone"

    # Back to the settings: the menu's "Настройки".
    click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232)))))
    wait_window menu
    click_at $((wx + $(px $((3300 + 675))))) $((wy + $(px $((7110 + 150)))))
done
wait_window set
click_at $((wx + $(px $((3360 + 750))))) $((wy + $(px $((2520 + 187))))) # "Выход"
wait_ended

# A flat button on a window of its own, hosted by quelmora-ctltest (the game registered the
# control libraries into this user's hive). The tool handles the window's events after each
# command it reads, so a command follows the clicks; the clicks keep the times the window system
# gave them.
mkfifo "$XS_DIR/commands"
"$ctltest" --show-window Tavisk.FButton <"$XS_DIR/commands" >"$XS_DIR/ctl.out" 2>>"$XS_DIR/err" &
ctl=$!
exec 5>"$XS_DIR/commands"
echo "size 1650 300" >&5
echo "geometry" >&5
wait_for 100 sh -c "xdotool search --onlyvisible --name '^quelmora-ctltest Tavisk.FButton\$'" ||
    fail "no window of quelmora-ctltest"
read -r cw <<<"$(xdotool search --onlyvisible --name '^quelmora-ctltest Tavisk.FButton$' | head -1)"
# xwininfo without a window waits for a click on one.
[ -n "$cw" ] || fail "the window of quelmora-ctltest went from the screen"
# The window's inner top-left on the screen (the window manager frames this one).
X=$(xwininfo -id "$cw" | sed -n 's/^ *Absolute upper-left X: *//p')
Y=$(xwininfo -id "$cw" | sed -n 's/^ *Absolute upper-left Y: *//p')
clicks=0
for gap in 100 200 400; do
    two_clicks $((X + 55)) $((Y + 10)) "$gap"
    echo "face" >&5
    clicks=$((clicks + 2))
    wait_for 50 sh -c "[ \$(grep -c '^event Click' '$XS_DIR/ctl.out') -ge $clicks ]" ||
        fail "two clicks $gap ms apart on a flat button raised $(($(grep -c '^event Click' "$XS_DIR/ctl.out") - clicks + 2)) Click, not 2"
    echo "two clicks $gap ms apart on a flat button: Click twice"
done
exec 5>&-
status=0
wait "$ctl" || status=$?
[ "$status" = 0 ] || fail "quelmora-ctltest ended with $status"
[ "$(grep -c '^event Click' "$XS_DIR/ctl.out")" = "$clicks" ] ||
    fail "the flat button raised $(grep -c '^event Click' "$XS_DIR/ctl.out") Click for $clicks clicks"
[ -s "$XS_DIR/err" ] && fail "something was said on standard error"
echo "PASS"
