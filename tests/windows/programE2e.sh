#!/usr/bin/env bash
# The program for real, on Xvfb with openbox, driven by xdotool as a player would: a new user's
# first start (the controls registered by the program itself), a second start that ends at once,
# the settings window, a game, the menu, saving, loading a game with one brick left, the game-over
# question, back to the settings, and exit.
#   programE2e.sh QUELMORA QUELMORA-REG
set -euo pipefail
program=$1
reg=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"
start_xsession 1024x768

fail() {
    echo "FAIL: $*"
    echo "--- windows:"
    xdotool search --onlyvisible --name Quelmora 2>/dev/null | while read -r w; do
        xdotool getwindowname "$w"
        xdotool getwindowgeometry "$w"
    done
    echo "--- the program's errors:"
    head -50 "$XS_DIR/err" || true
    exit 1
}

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XS_DIR/run" XDG_DATA_HOME="$XS_DIR/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:suppressions=$here/../e2e/asan.supp"
mkdir -m 700 "$XS_DIR/run"
key='HKLM\Software\Ferrowind\Quelmora'
stored() { "$reg" query "$key" /v "$1" 2>/dev/null | awk -v n="$1" '$1 == n {print $3}'; }

# The visible window of the program with the size given, as "ID X Y". A window may go between
# the search and the look at it (the loader does at start-up).
window() {
    local w geometry X Y WIDTH HEIGHT
    for w in $(xdotool search --onlyvisible --name Quelmora 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
        X=0 Y=0 WIDTH=0 HEIGHT=0
        eval "$geometry"
        if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
            echo "$w $X $Y"
            return 0
        fi
    done
    return 1
}
visibleWindows() { xdotool search --onlyvisible --name Quelmora 2>/dev/null | wc -l; }
# Moves onto the point and clicks, as a hand does: a move first, so the flat button sees the
# pointer arrive before it is pressed.
clickAt() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousemove $(($1 + 1)) "$2"
    sleep 0.2
    xdotool click 1
}

"$program" >"$XS_DIR/out" 2>"$XS_DIR/err" &
app=$!
wait_for 300 window 350 200 || fail "the settings window did not show"
read -r _ sx sy <<<"$(window 350 200)"
[ "$sx,$sy" = "337,284" ] || fail "settings window at $sx,$sy, want centred at 337,284"
[ "$(stored GameLev)" = 1 ] && [ "$(stored GameCol)" = 3 ] && [ "$(stored GameNam)" = NoName ] ||
    fail "the first run did not store the defaults"
echo "settings window centred; defaults stored"

# A second start while this one runs ends at once with 0 and shows nothing.
status=0
"$program" >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second start ended with $status"
[ "$(visibleWindows)" = 1 ] || fail "a second start showed a window"
echo "second start: ended with 0, no window"

clickAt $((sx + 82)) $((sy + 180)) # "Начать игру"
wait_for 100 window 682 530 || fail "no game window after the start button"
read -r _ gx gy <<<"$(window 682 530)"
echo "game window at $gx,$gy"
window 350 200 >/dev/null && fail "the settings window stayed open"

menu() {
    clickAt $((gx + 633)) $((gy + 507)) # "Меню"
    wait_for 100 window 400 500 || fail "no menu"
    read -r _ mx my <<<"$(window 400 500)"
}
menu
clickAt $((mx + 55)) $((my + 484)) # "Сохранить"
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Quelmora - Menu\$'" ||
    fail "the menu stayed open after saving"
[ "$(stored GameSaveA)" = "0,3,0,NoName,176" ] || fail "saved header $(stored GameSaveA)"
echo "saved: $(stored GameSaveA)"

# A saved game with one brick left, at the bottom of the first column, to finish at once.
"$reg" add "$key" /v GameSaveA /d '0,3,100,Тест,1' /f >/dev/null
"$reg" add "$key" /v GameSaveB /d "0000000000400000000000$(printf '0%.0s' $(seq 154))" /f >/dev/null
menu
clickAt $((mx + 162)) $((my + 484)) # "Загрузить"
wait_for 100 sh -c "! xdotool search --onlyvisible --name '^Quelmora - Menu\$'" ||
    fail "the menu stayed open after loading"
wait_for 100 window 682 530 || fail "no game window after loading"
read -r _ gx gy <<<"$(window 682 530)"
clickAt $((gx + 30)) $((gy + 23 + 10 * 41 + 20)) # the brick
wait_for 100 window 300 100 || fail "no game-over question after the last brick"
[ "$(stored Name00)" = "Тест" ] && [ "$(stored Score00)" = 95 ] ||
    fail "the loaded game did not enter the table: $(stored Score00) $(stored Name00)"
echo "loaded game finished: game-over question, 95 points for Тест in the table"

menu
clickAt $((mx + 265)) $((my + 484)) # "Настройки"
wait_for 100 window 350 200 || fail "no settings window from the menu"
wait_for 50 sh -c "[ \$(xdotool search --onlyvisible --name Quelmora | wc -l) = 1 ]" ||
    fail "other windows stayed open beside the settings window"
read -r _ sx sy <<<"$(window 350 200)"
echo "back at the settings window, alone"

clickAt $((sx + 257)) $((sy + 180)) # "Выход"
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the exit button did not end the program"
wait "$app" || fail "the program ended with $?"
[ -s "$XS_DIR/err" ] && fail "the program said something on standard error"
echo "exit ended the program with 0"
