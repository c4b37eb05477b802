#!/usr/bin/env bash
# The windows runtime for real: a borderless sample window on Xvfb with openbox, driven by xdotool.
# It is centred, has no taskbar button (a second window has one), is dragged by its bare background,
# takes Cyrillic typing, minimises, and the program ends when its last window closes.
#   formsE2e.sh SAMPLE DESCRIPTION [SCREENSHOT]
set -euo pipefail
sample=$1
description=$2
shot=${3:-}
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
wait_for 50 sh -c "xprop -id $wid WM_STATE | grep -q Normal" || fail "sample window not mapped"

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

# The board is drawn from the retained image: a cell's colour and its light bevel on screen.
xwd -root -silent | convert xwd:- "$XS_DIR/before.png"
pixel() { convert "$1" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" -crop "1x1+$2+$3" info:; }
[ "$(pixel "$XS_DIR/before.png" $((x + 10)) $((y + 10)))" = "248,248,248" ] || fail "no bevel at the board's corner: $(pixel "$XS_DIR/before.png" $((x + 10)) $((y + 10)))"
[ "$(pixel "$XS_DIR/before.png" $((x + 20)) $((y + 20)))" = "240,224,80" ] || fail "first cell not drawn: $(pixel "$XS_DIR/before.png" $((x + 20)) $((y + 20)))"

# A press on the board goes to the board, not to the label beneath: it reports twips.
xdotool mousemove $((x + 40)) $((y + 30)) click 1
wait_for 30 grep -q '^board 1 450 300' "$XS_DIR/out" || fail "board press not reported in twips"

# Dragging the bare background moves the window by the pointer's way.
xdotool mousemove $((x + 280)) $((y + 100))
sleep 0.2
xdotool mousedown 1
# The rest of the way only once the program has handed the move to the window manager: on a busy
# machine it may see the press late, and moves made before that would be lost.
xdotool mousemove $((x + 290)) $((y + 105))
wait_for 30 grep -q '^drag' "$XS_DIR/out" || fail "the label's move did not start a drag"
for step in 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + 280 + step * 10)) $((y + 100 + step * 5))
    sleep 0.05
done
xdotool mouseup 1
moved() { read -r nx ny _ _ <<<"$(geometry "$wid")"; [ "$nx" != "$x" ]; }
wait_for 30 moved || fail "the window did not move"
read -r nx ny _ _ <<<"$(geometry "$wid")"
echo "dragged from $x,$y to $nx,$ny"
[ $((nx - x)) -ge 80 ] && [ $((nx - x)) -le 110 ] && [ $((ny - y)) -ge 40 ] && [ $((ny - y)) -le 60 ] ||
    fail "moved by $((nx - x)),$((ny - y)), want about 100,50"
x=$nx
y=$ny

# Cyrillic typing into the text box, held to its ten characters.
xdotool mousemove $((x + 50)) $((y + 155)) click 1
sleep 0.2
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
sleep 0.3
kill -0 "$app" 2>/dev/null || fail "the program ended with a window still loaded"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap "$wid"
wait_for 30 sh -c "xprop -id $wid WM_STATE | grep -q Normal" || fail "sample not restored"
read -r x y _ _ <<<"$(geometry "$wid")"
xdotool mousemove $((x + 290)) $((y + 18)) click 1
for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end after its last window closed"
wait "$app" || fail "the program failed: $(cat "$XS_DIR/err")"
grep -q '^ended' "$XS_DIR/out" || fail "the event loop did not return"
echo "the program ended when its last window closed"
echo "PASS"
