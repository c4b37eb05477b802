#!/usr/bin/env bash
# The windows runtime for real: a borderless sample window on Xvfb with openbox, driven by xdotool.
# It is centred, has no taskbar button (a second window has one), is dragged by its bare background,
# takes Cyrillic typing, minimises, and the program ends when its last window closes.
#   formsE2e.sh SAMPLE DESCRIPTION E2E-LOOK [SCREENSHOT]
set -euo pipefail
sample=$1
description=$2
look=$3
shot=${4:-}
source "$(dirname "$0")/e2e.sh"
start_game_session

fail() {
    echo "FAIL: $*"
    echo "--- sample output:"
    cat "$XS_DIR/out" || true
    echo "--- its errors:"
    head -50 "$XS_DIR/err" || true
    exit 1
}

"$sample" "$description" >"$XS_DIR/out" 2>"$XS_DIR/err" &
app=$!
wait_for 300 grep -q '^shown' "$XS_DIR/out" || fail "the sample did not show its windows"

wid=$(xdotool search --sync --name '^Quelmora sample$' | head -1)
wid2=$(xdotool search --sync --name '^Quelmora second$' | head -1)
wait_mapped "$wid" || fail "sample window not mapped"
wait_mapped "$wid2" || fail "second window not mapped"

geometry() { # prints "X Y W H" of the window on the screen
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {printf "%s ", $2}'
}
read -r x y w h <<<"$(geometry "$wid")"
echo "sample window at $x,$y size ${w}x$h"
[ "$w" = 300 ] && [ "$h" = 200 ] || fail "size ${w}x$h, want 300x200"
[ "$x" = 362 ] && [ "$y" = 284 ] || fail "at $x,$y, want centred at 362,284"

# Borderless: no decorations asked for; no taskbar button on the sample, one on the second window.
# _MOTIF_WM_HINTS is flags, functions, decorations...: flag 2 says decorations count, and they are 0.
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS)
IFS=', ' read -r mflags _ mdecorations _ <<<"${motif#*= }"
(((mflags & 2) && mdecorations == 0)) || fail "sample has decorations: $motif"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "sample shows in the taskbar"
xprop -id "$wid2" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "second window has no taskbar button"
echo "taskbar flags: sample skips the taskbar, second window does not"

# The board is drawn from the retained image: a cell's colour and its light bevel on screen, once
# the window is painted.
pixel() { "$look" pixel "$XS_DIR/before.png" "$1" "$2"; }
board_drawn() {
    xwd -root -silent | convert xwd:- "$XS_DIR/before.png" &&
        [ "$(pixel $((x + 10)) $((y + 10)))" = "248,248,248" ] &&
        [ "$(pixel $((x + 20)) $((y + 20)))" = "240,224,80" ]
}
wait_for 100 board_drawn || fail "no bevel at the board's corner or first cell not drawn: $(pixel $((x + 10)) $((y + 10))) $(pixel $((x + 20)) $((y + 20)))"

# A press on the board goes to the board, not to the label beneath: it reports twips.
xdotool mousemove $((x + 40)) $((y + 30)) click 1
wait_for 30 grep -q '^board 1 450 300' "$XS_DIR/out" || fail "board press not reported in twips"

# Dragging the bare background moves the window by the pointer's way.
wait_settled "$wid" "$look" pointer-free || fail "the sample window does not stand still"
xdotool mousemove $((x + 280)) $((y + 100))
player_pause 0.2
xdotool mousedown 1
# The rest of the way only once the program has handed the move to the window manager: on a busy
# machine it may see the press late, and moves made before that would be lost.
xdotool mousemove $((x + 290)) $((y + 105))
wait_for 30 grep -q '^drag' "$XS_DIR/out" || fail "the label's move did not start a drag"
for step in 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + 280 + step * 10)) $((y + 100 + step * 5))
    player_pause 0.05
done
xdotool mouseup 1
wait_settled "$wid" "$look" pointer-free || fail "the sample window does not stand still"
nx=$settled_x ny=$settled_y
echo "dragged from $x,$y to $nx,$ny"
[ $((nx - x)) -ge 80 ] && [ $((nx - x)) -le 110 ] && [ $((ny - y)) -ge 40 ] && [ $((ny - y)) -le 60 ] ||
    fail "moved by $((nx - x)),$((ny - y)), want about 100,50"
x=$nx
y=$ny

# Cyrillic typing into the text box, held to its ten characters.
xdotool mousemove $((x + 50)) $((y + 155)) click 1
# The keys go where the window manager puts the keyboard's focus on the press.
wait_focused "$wid" || fail "the sample window has not the focus: $(xdotool getwindowfocus)"
xdotool type --delay 40 'Иван Петрович'
wait_for 30 grep -q '^text Иван Петро$' "$XS_DIR/out" || fail "typing: $(grep '^text' "$XS_DIR/out" | tail -1)"
echo "typed: $(grep '^text' "$XS_DIR/out" | tail -1)"

if [ -n "$shot" ]; then
    xwd -root -silent | convert xwd:- "$shot"
    echo "screenshot: $shot"
fi

# Minimise with the window's own box.
xdotool mousemove $((x + 268)) $((y + 18)) click 1
wait_for 30 grep -q '^minimise' "$XS_DIR/out" || fail "minimise box not clicked"
wait_for 30 sh -c "xprop -id $wid WM_STATE | grep -q Iconic" || fail "not minimised: $(xprop -id "$wid" WM_STATE _NET_WM_STATE)"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN || fail "no hidden state"
echo "minimised: $(xprop -id "$wid" WM_STATE | grep 'window state')"

# Closing the second window leaves the program running; closing the last one ends it.
read -r x2 y2 _ _ <<<"$(geometry "$wid2")"
xdotool mousemove $((x2 + 20)) $((y2 + 20)) click 1
wait_for 30 grep -q '^unloaded second' "$XS_DIR/out" || fail "second window not closed"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap "$wid"
wait_mapped "$wid" || fail "sample not restored$(process_exited "$app" && echo ': the program had ended')"
# Shown again: the program still ran after its second window had gone.
process_exited "$app" && fail "the program ended with a window still loaded"
read -r x y _ _ <<<"$(geometry "$wid")"
xdotool mousemove $((x + 290)) $((y + 18)) click 1
wait_exited "$app" || fail "the program did not end after its last window closed"
wait "$app" || fail "the program failed: $(cat "$XS_DIR/err")"
grep -q '^ended' "$XS_DIR/out" || fail "the event loop did not return"
echo "the program ended when its last window closed"
echo "PASS"
