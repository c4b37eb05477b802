#!/usr/bin/env bash
# The game on a store file it cannot use as it is, one case of the table below at a time, each in a
# fresh X session: the program runs as an ordinary user (as root the test hands the program and
# its folders to `nobody`, since root reads and writes past every file's mode). In every case the
# settings window shows both scroll bars and both buttons, a colour count chosen on it is the one
# the board is dealt with, the board plays to its end, the score shows in the menu, "Выход" ends
# the program, and nothing the file held before is lost or changed.
#   storeE2e.sh QUELMORA QUELMORA-REG E2E-LOOK [CASE...]     (no CASE: every case)
# Ends with 77 (skipped) when the last case cannot be made here: a full disk needs root to mount one.
set -euo pipefail
program=$1 reg=$2 look=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
regsvr="$(dirname "$reg")/quelmora-regsvr"
libraries="$(dirname "$program")/../lib/quelmora"

# case | how the file is before the start | what the player gets
cases=(
    "usable|a hive of an earlier run|the stored values, and the score kept in it"
    "damaged|random bytes|the file moved aside whole, a new hive that keeps the score"
    "foreign|a valid SQLite file of another program|the file moved aside whole, a new hive that keeps the score"
    "unreadable|a hive the user may not read|the defaults, the score in memory, the file as it was"
    "folder|no hive, in a folder the user may not write|the defaults, the score in memory, no file"
    "folderWithHive|a hive in a folder the user may not write|the stored values, the score in memory, the file as it was"
    "diskFull|a hive on a full disk|the stored values; once there is space, the writes land"
    "locked|a hive another process holds locked against readers|the defaults within 2 s, the score in memory, the file as it was"
    "readOnly|a hive file that may only be read|the stored values; once it is writable, the writes land"
)

# ---- the player: an ordinary user

as_player=()
player_owns() { :; }
if [ "$(id -u)" = 0 ]; then
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    player_owns() { chown -R nobody:nogroup "$@"; }
fi
player() { "${as_player[@]}" "$@"; }
# `nobody` may not reach a build tree inside a private folder (a clone in root's home or in a
# mktemp folder): as root, the programs and the control libraries are copied, as they lie to each
# other (bin/ beside lib/quelmora/, which their RUNPATH and the program's registration rely on),
# into a folder anyone may read.
if [ "$(id -u)" = 0 ]; then
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    mkdir -p "$copy/bin" "$copy/lib/quelmora"
    cp "$program" "$reg" "$regsvr" "$copy/bin/"
    cp "$libraries"/*.so "$copy/lib/quelmora/"
    chmod -R a+rX "$copy"
    program=$copy/bin/$(basename "$program")
    reg=$copy/bin/$(basename "$reg")
    regsvr=$copy/bin/$(basename "$regsvr")
    libraries=$copy/lib/quelmora
fi
# Changes to the file's and folder's modes are the test's own, made as root where it is root.
preg() { player "$reg" "$@"; }
pstored() { preg query "$key" /v "$1" 2>/dev/null | sed -n "s/^    $1    REG_SZ    //p"; }

# The sanitizers' suppression files are read by the program, as `nobody` too: they go with the copy.
readable_suppressions() {
    [ -n "${copy:-}" ] || return 0
    local var options part parts
    for var in ASAN_OPTIONS LSAN_OPTIONS; do
        options=
        IFS=: read -ra parts <<<"${!var:-}"
        for part in "${parts[@]}"; do
            if [[ $part == suppressions=* ]] && [ -r "${part#suppressions=}" ]; then
                cp "${part#suppressions=}" "$copy/$var.supp"
                chmod a+r "$copy/$var.supp"
                part=suppressions=$copy/$var.supp
            fi
            [ -n "$part" ] && options+=${options:+:}$part
        done
        export "$var=$options"
    done
}

# ---- one case

# The hive of an earlier run: the controls registered, settings and a short table of three rows.
played_hive() {
    player "$regsvr" --hive "$1" "$libraries/libpelorin.so" "$libraries/libtavisk.so" >/dev/null
    local name value
    while read -r name value; do
        player "$reg" --hive "$1" add "$key" /v "$name" /d "$value" /f >/dev/null
    done <<'EOF'
GameLev 1
GameCol 3
GameNam Ирина
HiRes0 2
Score00 2
Name00 Ирина
Date00 01.01.2026 10:00:00
Score01 1
Name01 Ирина
Date01 01.01.2026 09:00:00
Score02 0
Name02 NoName
Date02 01.01.2026 08:00:00
EOF
}

# Everything the file holds, as the tool lists it (empty when it cannot be read).
everything() { player "$reg" --hive "$1" query 'HKLM' /s 2>/dev/null || true; }

prepare() {
    local store="$XDG_DATA_HOME/quelmora"
    mkdir -p "$store" "$HOME"
    player_owns "$XS_DIR/data" "$XS_DIR/run" "$XS_DIR/home"
    case "$case" in
    usable | unreadable | folderWithHive | locked | readOnly) played_hive "$hive" ;;
    damaged) head -c 20000 /dev/urandom >"$hive" ;;
    foreign) sqlite3 "$hive" "CREATE TABLE notes(text); INSERT INTO notes VALUES ('not the game''s');" ;;
    folder) ;;
    diskFull)
        if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=1m,mode=700 tmpfs "$store" 2>/dev/null; then
            echo "SKIP: diskFull: mounting a small disk needs root and the right to mount" \
                "(here: $(id -un))"
            exit 77
        fi
        mounted=$store
        played_hive "$HOME/played.db"
        cp "$HOME/played.db" "$hive"
        ;;
    esac
    [ -e "$hive" ] && player_owns "$store"
    [ "$case" = diskFull ] && chown nobody:nogroup "$store"
    [ -e "$hive" ] && sha256sum "$hive" | cut -d' ' -f1 >"$XS_DIR/before.sha"
    [ -e "$hive" ] && everything "$hive" >"$XS_DIR/before.txt"
    case "$case" in
    unreadable) chmod 000 "$hive" ;;
    folder | folderWithHive) chmod 555 "$store" ;;
    readOnly) chmod 444 "$hive" ;;
    diskFull) dd if=/dev/zero of="$store/filler" bs=4k 2>/dev/null || true ;;
    locked)
        mkfifo "$XS_DIR/holder.in"
        player sqlite3 "$hive" <"$XS_DIR/holder.in" >"$XS_DIR/holder.out" 2>&1 &
        holder=$!
        exec 7>"$XS_DIR/holder.in"
        echo "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE keys SET name = name WHERE id = 1; SELECT 'locked';" >&7
        wait_for 100 grep -q locked "$XS_DIR/holder.out" || fail "the other process did not lock the hive"
        ;;
    esac
    return 0
}

# The file's mode and folder given back, the other process's lock released, the space freed.
release() {
    case "$case" in
    unreadable | readOnly) chmod 644 "$hive" ;;
    folder | folderWithHive) chmod 755 "$XDG_DATA_HOME/quelmora" ;;
    diskFull) rm -f "$XDG_DATA_HOME/quelmora/filler" ;;
    locked)
        echo "COMMIT;" >&7
        exec 7>&-
        wait "$holder" || true
        ;;
    esac
    return 0
}

cell_x() { echo $((gx + 10 + ($1 * 620 + 310) / 15)); }
cell_y() { echo $((gy + 23 + ($1 * 620 + 310) / 15)); }
count_bricks() { local b=${1//[0-]/}; echo ${#b}; }
board_now() {
    shot "$XS_DIR/board.png"
    "$look" board "$XS_DIR/board.png" "$gx" "$gy" 0
}
shows() { [ "$(board_now)" = "$1" ]; }

# The test player empties the board, the largest group first; the score comes out in $score.
play_to_the_end() {
    local board x y n points
    board=$(board_now) || fail "the new board has cells of no colour: $board"
    score=0
    while [ "$(count_bricks "$board")" != 0 ]; do
        read -r x y n <<<"$("$look" choose "$board" 0)"
        read -r board points <<<"$("$look" remove "$board" 0 "$x" "$y")"
        click_at "$(cell_x "$x")" "$(cell_y "$y")"
        score=$((score + points))
        [ "$(count_bricks "$board")" = 0 ] ||
            wait_for 100 shows "$board" || fail "after pressing $x,$y the board is not $board"
    done
}

menu_rows() {
    local n shown=0
    for n in $(seq 2 31); do
        [ "$("$look" ink "$XS_DIR/menu.png" $((mx + 7 + 250 / 15)) $((my + 14 + n * 14)) 60 13 192 212 205 30)" = none ] && break
        shown=$((shown + 1))
    done
    echo "$shown"
}

run_case() {
    start_game_session
    readable_suppressions
    export HOME="$XS_DIR/home"
    chmod 755 "$XS_DIR"
    mounted=
    trap 'status=$?; [ -n "$mounted" ] && umount "$mounted"; xsession_cleanup; exit $status' EXIT
    prepare

    local started=$EPOCHREALTIME
    player "$program" >"$XS_DIR/out" 2>>"$XS_DIR/err" &
    app=$!
    wait_window set
    local appeared
    appeared=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    echo "$case: the settings window is up $appeared s after the start"

    # What standard error says: one line naming the file (and where it went), or nothing.
    local said
    said=$(cat "$XS_DIR/err")
    case "$case" in
    usable) [ -z "$said" ] || fail "standard error: $said" ;;
    damaged | foreign)
        local aside
        aside=$(ls "$hive".damaged-* 2>/dev/null | grep -v -- '-wal$\|-shm$' | head -1)
        [ -n "$aside" ] || fail "the file was not moved aside: $(ls "$XDG_DATA_HOME/quelmora")"
        [ "$(sha256sum "$aside" | cut -d' ' -f1)" = "$(cat "$XS_DIR/before.sha")" ] ||
            fail "the file moved aside is not the file as it was"
        [ "$(grep -c . <<<"$said")" = 1 ] && [[ "$said" == *"$hive "* ]] && [[ "$said" == *"$aside"* ]] ||
            fail "standard error does not name both files in one line: $said"
        ;;
    *)
        [ "$(grep -c . <<<"$said")" = 1 ] && [[ "$said" == *"$hive"* ]] ||
            fail "standard error does not name the file in one line: $said"
        ;;
    esac
    echo "$case: standard error: ${said:-nothing}"
    : >"$XS_DIR/err"

    # Both scroll bars (their left arrows at their places) and both buttons, as laid out.
    park_pointer
    shot "$XS_DIR/set.png"
    "$look" layout "$XS_DIR/set.png" "$wx" "$wy" "$art" set || fail "the settings window is not as laid out"
    "$look" same "$XS_DIR/set.png" $((wx + 72)) $((wy + 43)) "$art/frmSet/scrLeft.png" 0 0 4 14 ||
        fail "no level scroll bar"
    "$look" same "$XS_DIR/set.png" $((wx + 72)) $((wy + 91)) "$art/frmSet/scrLeft.png" 0 0 4 14 ||
        fail "no colour scroll bar"

    # Where the writes land once the file can be used again, it is given back now.
    case "$case" in diskFull | readOnly) release ;; esac

    # One more colour than the three shown: the board is dealt with four.
    click_at $((wx + 72 + 198)) $((wy + 91 + 7))
    sleep 0.3
    click_at $((wx + $(px $((480 + 750))))) $((wy + $(px $((2520 + 187))))) # "Начать игру"
    wait_window game 0
    gx=$wx gy=$wy
    local board
    board=$(board_now)
    [ -z "${board//[3456]/}" ] && [[ "$board" == *6* ]] ||
        fail "the board is not dealt in four colours (GameCol $(pstored GameCol)): $board"
    echo "$case: a board of four colours"
    play_to_the_end
    wait_window quest
    echo "$case: the board emptied for $score points"

    # Play again, then the menu: the table shows the new score's row among the others.
    click_at $((wx + $(px $((150 + 825))))) $((wy + $(px $((1100 + 150))))) # "Ещё раз"
    wait_gone quest
    wait_window game 0
    gx=$wx gy=$wy
    click_at $((gx + $(px $((8895 + 600))))) $((gy + $(px $((7380 + 232))))) # "Меню"
    wait_window menu
    mx=$wx my=$wy
    xdotool windowactivate --sync "$wid"
    park_pointer
    shot "$XS_DIR/menu.png"
    local rows want
    rows=$(menu_rows)
    case "$case" in
    usable | folderWithHive | diskFull | readOnly) want=4 ;; # the three stored rows and the new one
    *) want=2 ;;  # the new score's row, and the default row it pushed down
    esac
    ((score > 2)) || want=$((want == 4 ? 3 : 1))
    [ "$rows" = "$want" ] || fail "the menu shows $rows rows of the table, want $want"
    echo "$case: the menu shows $rows rows"

    # Back to the settings, and "Выход".
    click_at $((mx + $(px $((3300 + 675))))) $((my + $(px $((7110 + 150))))) # "Настройки"
    wait_window set
    click_at $((wx + $(px $((3360 + 750))))) $((wy + $(px $((2520 + 187))))) # "Выход"
    wait_for 100 ended || fail "the program did not end"
    local status=0
    wait "$app" || status=$?
    [ "$status" = 0 ] || fail "the program ended with $status"
    [ -s "$XS_DIR/err" ] && fail "the program said more on standard error: $(cat "$XS_DIR/err")"
    echo "$case: \"Выход\" ended the program"

    # What the file holds now.
    case "$case" in
    usable | diskFull | readOnly | damaged | foreign)
        [ "$case" = diskFull ] || [ "$case" = readOnly ] || [ "$case" = usable ] || release
        [ "$(pstored GameCol)" = 4 ] || fail "the chosen colour count did not land: $(pstored GameCol)"
        if ((score > 2)); then
            [ "$(pstored Score00)" = "$score" ] || fail "the score did not land: $(pstored Score00)"
        fi
        ;;
    *)
        release
        if [ -e "$XS_DIR/before.txt" ]; then
            [ "$(everything "$hive")" = "$(cat "$XS_DIR/before.txt")" ] || fail "the file changed"
        else
            [ ! -e "$hive" ] || fail "a hive was made where none could be"
        fi
        ;;
    esac
    echo "$case: the file holds what it should"
    echo "PASS: $case"
}

source "$here/e2e.sh"
[ $# -gt 0 ] || set -- $(printf '%s\n' "${cases[@]}" | cut -d'|' -f1)
for case in "$@"; do
    printf '%s\n' "${cases[@]}" | grep -q "^$case|" || { echo "no case $case"; exit 2; }
    status=0
    (run_case) || status=$?
    [ "$status" = 0 ] || [ "$status" = 77 ] || exit 1
done
# A case that cannot be made here (77) is skipped, not passed.
exit "$status"
