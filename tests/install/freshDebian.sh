#!/usr/bin/env bash
# By hand, as root, with debootstrap and a Debian mirror at hand (not a CI test: it needs both and
# takes minutes). Twice on a Debian 12 made afresh with debootstrap:
#  1. installs the package as a user would (apt-get install ./quelmora_*.deb, dependencies and
#     all), starts the desktop entry's command from a new user's login PATH on Xvfb and checks that
#     its settings window shows and that it registered its control libraries in that user's hive,
#     removes the package (apt-get remove) and checks that no file of it is left, nor dpkg's record
#     of it, and that the user's hive is as it was;
#  2. with the dependencies installed first, the same install, start and removal, comparing every
#     path of the system before the install and after the removal: only the user's hive is new.
#   tests/install/freshDebian.sh DEB FOLDER [MIRROR]
# FOLDER keeps the debootstrapped system (base.tar.gz) for the next run; each pass starts from it.
set -euo pipefail
deb=$(realpath "$1")
folder=$(mkdir -p "$2" && realpath "$2")
mirror=${3:-http://deb.debian.org/debian}
root=$folder/root
package=/tmp/$(basename "$deb")

fail() {
    echo "FAIL: $*"
    exit 1
}
say() {
    echo "freshDebian: $*"
}

[ "$(id -u)" -eq 0 ] || fail "run as root (chroot, mount)"
command -v debootstrap >/dev/null || fail "debootstrap is not installed"

unmount() {
    for m in "$root/dev" "$root/proc"; do
        if mountpoint -q "$m"; then umount "$m"; fi
    done
    return 0
}
trap unmount EXIT

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}

# A new system from the debootstrapped one, with what the check itself needs: an X server, a way
# to see the window, and a new user.
fresh_system() {
    unmount
    if [ -d "$root" ]; then rm -rf --one-file-system "$root"; fi
    if [ ! -f "$folder/base.tar.gz" ]; then
        say "debootstrap bookworm from $mirror"
        debootstrap --variant=minbase bookworm "$root" "$mirror" >"$folder/debootstrap.log" 2>&1 ||
            { tail -20 "$folder/debootstrap.log"; fail "debootstrap"; }
        tar -C "$root" -czf "$folder/base.tar.gz" .
        rm -rf --one-file-system "$root"
    fi
    mkdir "$root"
    tar -C "$root" -xzf "$folder/base.tar.gz"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    cp "$deb" "$root$package"
    in_root apt-get update -qq
    in_root apt-get install -y -qq --no-install-recommends xvfb xdotool >"$folder/tools.log" 2>&1 ||
        { tail -20 "$folder/tools.log"; fail "installing the check's tools"; }
    in_root useradd -m -s /bin/bash player
}

install_package() {
    local log=$folder/install$1.log start
    start=$(date +%s)
    in_root apt-get install -y "$package" >"$log" 2>&1 ||
        { tail -30 "$log"; fail "apt-get install"; }
    [ "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora)" = installed ] ||
        fail "quelmora is not installed"
    say "apt-get install ./$(basename "$deb"): $(grep -c '^Setting up' "$log") packages set up in" \
        "$(($(date +%s) - start)) s"
}

# The desktop entry's command, as a desktop session would find it: on the user's login PATH. Its
# first start shows the settings window and registers the control libraries of /usr/lib/quelmora.
start_game() {
    local exec found
    exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.ferrowind.Quelmora.desktop")
    found=$(in_root su - player -c "command -v $exec") || fail "$exec is not on the user's PATH"
    [ "$found" = /usr/games/quelmora ] || fail "$exec is $found, not /usr/games/quelmora"
    cat >"$root/tmp/start.sh" <<'EOF'
set -u
export XDG_RUNTIME_DIR=/tmp/runtime-player
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# A display of its own: the chroot shares the machine's abstract X sockets, so Xvfb picks one free.
: >/tmp/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 &
xvfb=$!
game=
trap 'kill $game $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do
    [ -s /tmp/display ] && break
    sleep 0.1
done
export DISPLAY=:$(cat /tmp/display)
[ -e "$HOME/.local/share/quelmora/hive.db" ] && echo "a hive before the first start"
"$1" >/tmp/quelmora.log 2>&1 &
game=$!
shown=no
for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --name Quelmora 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 350x200' && shown=yes
    done
    [ $shown = yes ] && break
    sleep 0.1
done
echo "settings window shown: $shown"
quelmora-reg query 'HKCR\CLSID' /s | grep -o '/usr/lib/quelmora/lib[a-z]*\.so' | sort -u
kill $game # still running: it fails when the game has ended on its own
wait $game || true
EOF
    in_root su - player -c "bash -e /tmp/start.sh $exec" >"$folder/start.out" 2>&1 ||
        { cat "$folder/start.out" "$root/tmp/quelmora.log"; fail "the start as the new user"; }
    grep -q 'a hive before' "$folder/start.out" && fail "the new user had a hive already"
    grep -qx 'settings window shown: yes' "$folder/start.out" ||
        { cat "$folder/start.out" "$root/tmp/quelmora.log"; fail "no settings window"; }
    for library in libtavisk.so libpelorin.so; do
        grep -qx "/usr/lib/quelmora/$library" "$folder/start.out" ||
            fail "the first start did not register /usr/lib/quelmora/$library"
    done
    [ -s "$hive" ] || fail "the user has no hive"
    say "Exec=$exec is $found on the user's PATH; its first start showed the settings window" \
        "and registered $(grep -c '^/usr/lib/quelmora/' "$folder/start.out") libraries of" \
        "/usr/lib/quelmora"
}
hive=$root/home/player/.local/share/quelmora/hive.db

# apt-get remove, and then no file of the package, no record of it in dpkg, the hive untouched.
remove_package() {
    local sum file
    sum=$(sha256sum <"$hive")
    in_root apt-get remove -y quelmora >"$folder/remove$1.log" 2>&1 ||
        { tail -20 "$folder/remove$1.log"; fail "apt-get remove"; }
    [ -z "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora 2>/dev/null)" ] ||
        [ "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora)" = not-installed ] ||
        fail "dpkg still has quelmora: $(in_root dpkg-query -W -f '${db:Status-Abbrev}' quelmora)"
    if ls "$root"/var/lib/dpkg/info/quelmora.* 2>/dev/null; then fail "dpkg keeps these"; fi
    while read -r file; do
        case "$file" in
        */) # a folder may stay when another package has it too
            if [ -d "$root$file" ] && ! in_root dpkg-query -S "${file%/}" >/dev/null 2>&1; then
                fail "the folder $file is left"
            fi ;;
        *) if [ -e "$root$file" ]; then fail "$file is left"; fi ;;
        esac
    done < <(dpkg-deb -c "$deb" | awk '$6 != "./" { print substr($6, 2) }')
    [ "$(sha256sum <"$hive")" = "$sum" ] || fail "the user's hive changed"
    say "apt-get remove quelmora: no file of the package left, no record in dpkg," \
        "the hive as it was"
}

# Every path of the system but the folders that change on their own or are apt's and dpkg's.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run \
        -o -path ./tmp -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg \) -prune -o -print | LC_ALL=C sort)
}

say "1: into a fresh Debian 12"
fresh_system
install_package 1
start_game
remove_package 1

say "2: into a fresh Debian 12 that has the dependencies already, comparing every path"
fresh_system
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
in_root apt-get satisfy -y "$depends${recommends:+, $recommends}" >"$folder/depends.log" 2>&1 ||
    { tail -20 "$folder/depends.log"; fail "apt-get satisfy"; }
before=$(snapshot)
install_package 2
start_game
remove_package 2
changes=$(diff <(echo "$before") <(snapshot) || true)
# The hive with SQLite's files beside it (the game was stopped, not closed).
hivePaths='^> \./home/player/\.local\(/share\(/quelmora\(/hive\.db\(-wal\|-shm\)\?\)\?\)\?\)\?$'
unexpected=$(grep -v "$hivePaths" <<<"$changes" | grep '^[<>]' || true)
[ -z "$unexpected" ] || { echo "$unexpected"; fail "the system differs after install and remove"; }
say "every path of the system is as before but the user's hive:" \
    $(grep '^>' <<<"$changes" | cut -c3-)
echo "freshDebian: the package installs, starts for a new user and leaves nothing behind"
