# Sourced by the end-to-end scripts of the program: the real quelmora on a private Xvfb with openbox,
# a new user's XDG_DATA_HOME and XDG_RUNTIME_DIR, driven by xdotool and judged only from the screen
# and the hive. Set `program`, `reg` and `look` (the e2eLook tool) before sourcing. The waits of
# xsession.sh come with it; these add the program's windows:
#
#   start_game_session [WxH]      the X session (1024x768 by default) and the fresh user (in $XS_DIR)
#   start_quelmora                starts the program in the background; its pid is $app
#   window KIND [LEVEL]           "ID X Y" of the program's window of that kind on the screen:
#                                 set, game (LEVEL 0 by default), menu, quest, load
#   wait_window KIND [LEVEL]      waits until it is mapped and painted (its skin on the screen),
#                                 and sets $wid $wx $wy
#   wait_settled_window KIND [LEVEL]
#                                 waits until it stands still (no button or window manager's move
#                                 holds the pointer, the same place twice), and sets $wid $wx $wy
#   wait_laid_out KIND [LEVEL]    waits until a screenshot shows it as its layout says (the pointer
#                                 parked off its buttons first); the screenshot is $XS_DIR/shot.png
#   wait_gone KIND [LEVEL]        waits until no such window is on the screen
#   visible_windows               how many windows of the program are on the screen
#   click_at X Y [BUTTON]         a hand's click: a move onto the point first
#   park_pointer                  the pointer into the screen's corner, away from every window
#   shot FILE                     a screenshot of the whole screen
#   stored NAME                   a value of the game's key, as quelmora-reg shows it
#   wait_ended                    waits until the program has ended, and fails unless with 0
#   watch_windows / mark / window_events FROM TO
#                                 a log of what the window system maps and unmaps; `mark` puts a
#                                 mark in it and sets $marks to their count, window_events lists
#                                 what came between marks FROM and TO
#   fail MESSAGE                  what went wrong, with the windows and the program's errors
# Pixel places within a window come from the layouts in twips: px TWIPS divides by 15.
e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$e2e_here/xsession.sh"
art="$e2e_here/../../art/pictures"
key='HKLM\Software\Ferrowind\Quelmora'

start_game_session() {
    start_xsession "${1:-1024x768}"
    # A Russian layout beside the US one, so that xdotool finds Cyrillic letters in the keymap
    # instead of remapping a key for each (which a busy client can read wrongly).
    setxkbmap -layout us,ru
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XS_DIR/run" XDG_DATA_HOME="$XS_DIR/data"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:suppressions=$e2e_here/asan.supp"
    # The table's dates in one known form.
    export LC_ALL=C.UTF-8
    mkdir -m 700 "$XS_DIR/run"
    hive="$XDG_DATA_HOME/quelmora/hive.db"
}

fail() {
    echo "FAIL: $*"
    echo "--- windows:"
    xdotool search --onlyvisible --name Quelmora 2>/dev/null | while read -r w; do
        echo "$(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"
    done
    if [ -n "${XS_DIR:-}" ]; then
        import -window root "$XS_DIR/failed.png" 2>/dev/null &&
            [ -n "${E2E_KEEP:-}" ] && cp "$XS_DIR/failed.png" "$E2E_KEEP"
        echo "--- the program's errors:"
        head -50 "$XS_DIR/err" 2>/dev/null || true
    fi
    exit 1
}

px() { echo $(($1 / 15)); }

start_quelmora() {
    "$program" >"$XS_DIR/out" 2>>"$XS_DIR/err" &
    app=$!
}

size_of() { # KIND [LEVEL] -> "W H"
    case "$1" in
    set) echo 350 200 ;;
    menu) echo 400 500 ;;
    quest) echo 300 100 ;;
    load) echo 301 200 ;;
    game)
        case "${2:-0}" in
        0) echo 682 530 ;;
        1) echo 691 529 ;;
        2) echo 720 530 ;;
        esac
        ;;
    esac
}

# A window may go between the search and the look at it (the loader does at start-up).
window() {
    local w geometry X Y WIDTH HEIGHT want
    want=$(size_of "$@")
    for w in $(xdotool search --onlyvisible --name '^Quelmora' 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
        X=0 Y=0 WIDTH=0 HEIGHT=0
        eval "$geometry"
        if [ "$WIDTH $HEIGHT" = "$want" ]; then
            echo "$w $X $Y"
            return 0
        fi
    done
    return 1
}

# The window's skin on the screen where it stands now.
painted() {
    local w x y
    read -r w x y <<<"$(window "$@")" && [ -n "$w" ] || return 1
    shot "$XS_DIR/painted.png" && "$look" painted "$XS_DIR/painted.png" "$x" "$y" "$art" "$@"
}
# Sets $wid $wx $wy when there is one (in the caller's shell: wait_for runs it there).
found_window() {
    local line
    line=$(window "$@") || return 1
    read -r wid wx wy <<<"$line"
}
wait_window() {
    # The window found once may be gone at the next look (unmapped and mapped again on a busy
    # machine): it is the window found by the same look that is waited for.
    wait_for 150 found_window "$@" || fail "no $* window on the screen"
    wait_mapped "$wid" || fail "the $* window is not mapped: $(xprop -id "$wid" WM_STATE)"
    wait_for 150 painted "$@" ||
        fail "the $* window is not painted: $(painted "$@" | head -5)"
    wait_for 50 found_window "$@" || fail "the $* window went from the screen"
}

wait_settled_window() {
    wait_for 150 found_window "$@" || fail "no $* window on the screen"
    wait_settled "$wid" "$look" pointer-free ||
        fail "the $* window does not stand still: $(xdotool getwindowgeometry "$wid" | grep Position)"
    wx=$settled_x wy=$settled_y
}

laid_out() {
    local w x y
    read -r w x y <<<"$(window "$@")" && [ -n "$w" ] || return 1
    shot "$XS_DIR/shot.png" && "$look" layout "$XS_DIR/shot.png" "$x" "$y" "$art" "$@"
}
wait_laid_out() {
    wait_for 100 laid_out "$@" || fail "the $* window is not as laid out: $(laid_out "$@" | head -20)"
    wait_for 50 found_window "$@" || fail "the $* window went from the screen"
}

no_window() { ! window "$@"; }
wait_gone() {
    wait_for 100 no_window "$@" || fail "the $* window stayed on the screen"
}

visible_windows() { xdotool search --onlyvisible --name '^Quelmora' 2>/dev/null | wc -l; }

click_at() {
    xdotool mousemove "$1" "$2"
    player_pause 0.1
    xdotool mousemove $(($1 + 1)) "$2"
    player_pause 0.1
    xdotool click "${3:-1}"
}

# What the screen shows after it is for the check that follows to wait for (wait_laid_out).
park_pointer() { xdotool mousemove 1023 767; }

shot() { import -window root "png:$1"; }

stored() {
    "$reg" query "$key" /v "$1" 2>/dev/null | sed -n "s/^    $1    REG_SZ    //p"
}

ended() { process_exited "$app"; }
wait_ended() {
    wait_exited "$app" || fail "the program did not end"
    local status=0
    wait "$app" || status=$?
    [ "$status" = 0 ] || fail "the program ended with $status"
    [ -s "$XS_DIR/err" ] && fail "the program said something on standard error"
    return 0
}

# What the window system maps and unmaps, from the root window's substructure events: each line
# "map WxH", "unmap WxH" (the client's size; the window manager's frame stands for it) or "create
# WxH" for any window made.
watch_windows() {
    stdbuf -oL xev -root -event substructure -event property >"$XS_DIR/xev.log" 2>&1 &
    xev_pid=$!
    marks=0
    wait_for 50 sh -c "xprop -root -f _E2E_MARK 8s -set _E2E_MARK 0; grep -q _E2E_MARK '$XS_DIR/xev.log'" ||
        fail "xev does not watch the root window"
    marks=$(grep -c '(_E2E_MARK)' "$XS_DIR/xev.log")
}

mark() {
    xprop -root -f _E2E_MARK 8s -set _E2E_MARK "$((marks + 1))"
    wait_for 50 sh -c "[ \$(grep -c '(_E2E_MARK)' '$XS_DIR/xev.log') -gt $marks ]" || fail "no mark"
    marks=$(grep -c '(_E2E_MARK)' "$XS_DIR/xev.log")
}

window_events() {
    awk '
        /^CreateNotify/ { getline; n = split($0, f, /[ ,()]+/)
            for (i = 1; i <= n; i++) { if (f[i] == "window") w = f[i+1]; if (f[i] == "width") W = f[i+1]; if (f[i] == "height") H = f[i+1] }
            size[w] = W "x" H; print "create", size[w]; next }
        /^ReparentNotify/ { getline; n = split($0, f, /[ ,()]+/)
            for (i = 1; i <= n; i++) { if (f[i] == "window") c = f[i+1]; if (f[i] == "parent") p = f[i+1] }
            frame[p] = c; next }
        /^MapNotify/ { getline; n = split($0, f, /[ ,()]+/)
            for (i = 1; i <= n; i++) if (f[i] == "window") w = f[i+1]
            if (w in frame) print "map", size[frame[w]]; next }
        /^UnmapNotify/ { if ($0 ~ /synthetic YES/) next; getline; n = split($0, f, /[ ,()]+/)
            for (i = 1; i <= n; i++) if (f[i] == "window") w = f[i+1]
            if (w in frame) print "unmap", size[frame[w]]; next }
        /^PropertyNotify/ { getline; if ($0 ~ /_E2E_MARK/) print "mark" }
    ' "$XS_DIR/xev.log" | awk -v from="$1" -v to="$2" '/^mark/ {m++; next} m >= from && m < to' 
}
