#!/usr/bin/env bash
# By hand, as root, with debootstrap and a Debian mirror at hand (not a CI test: it needs both and
# takes minutes): installs the package into a Debian 12 made afresh with debootstrap the way a user
# would (apt-get install ./quelmora_*.deb), starts `quelmora` from a new user's PATH on Xvfb and
# checks that it registered its control libraries in that user's hive, removes the package
# (apt-get remove) and checks that nothing of it is left but the user's hive, untouched. A second
# install and remove, with the dependencies already there, compares every file of the system
# before and after.
#   tests/install/freshDebian.sh DEB FOLDER [MIRROR]
# FOLDER keeps the debootstrapped system (base.tar.gz) for the next run; each run starts from it.
set -euo pipefail
deb=$(realpath "$1")
folder=$(mkdir -p "$2" && realpath "$2")
mirror=${3:-http://deb.debian.org/debian}
root=$folder/root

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
        mountpoint -q "$m" && umount "$m"
    done
    return 0
}
trap unmount EXIT
unmount
if [ -d "$root" ]; then
    rm -rf --one-file-system "$root"
fi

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
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}

# What the check itself needs: an X server and a way to see the window.
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends xvfb xdotool >"$folder/tools.log" 2>&1 ||
    { tail -20 "$folder/tools.log"; fail "installing the check's tools"; }

# Every path of the system but the folders that change on their own or are apt's and dpkg's.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run \
        -o -path ./tmp -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg \) -prune -o -print | LC_ALL=C sort)
}

say "apt-get install ./$(basename "$deb") into the fresh system"
start=$(date +%s)
in_root apt-get install -y "$package" >"$folder/install.log" 2>&1 ||
    { tail -30 "$folder/install.log"; fail "apt-get install"; }
say "installed in $(($(date +%s) - start)) s: $(grep -c '^Setting up' "$folder/install.log") packages"
[ "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora)" = installed ] ||
    fail "quelmora is not installed"

# A new user, logged in as a desktop session would start the menu's entry: the login PATH.
in_root useradd -m -s /bin/bash player
exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.ferrowind.Quelmora.desktop")
found=$(in_root su - player -c "command -v $exec") || fail "$exec is not on a user's PATH"
[ "$found" = /usr/games/quelmora ] || fail "$exec is $found, not /usr/games/quelmora"
say "the desktop entry's Exec=$exec is $found on the user's PATH"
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
quelmora >/tmp/quelmora.log 2>&1 &
game=$!
shown=no
for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --name Quelmora 2>/dev/null); do
        xdotool getwindowgeometry "$w" | grep -q 'Geometry: 350x200' && shown=yes
    done
    [ $shown = yes ] && break
    sleep 0.1
done
echo "settings window shown: $shown"
quelmora-reg query 'HKCR\CLSID' /s | grep -o '/usr/lib/quelmora/lib[a-z]*\.so' | sort -u
kill $game # still running: it fails when the game has ended on its own
wait $game || true
EOF
say "quelmora from the user's PATH, first start"
in_root su - player -c 'bash -e /tmp/start.sh' >"$folder/start.out" 2>&1 ||
    { cat "$folder/start.out" "$root/tmp/quelmora.log"; fail "the start as the new user"; }
cat "$folder/start.out"
grep -q 'a hive before' "$folder/start.out" && fail "the new user had a hive already"
grep -qx 'settings window shown: yes' "$folder/start.out" ||
    { cat "$root/tmp/quelmora.log"; fail "no settings window"; }
for library in libtavisk.so libpelorin.so; do
    grep -qx "/usr/lib/quelmora/$library" "$folder/start.out" ||
        fail "the first start did not register /usr/lib/quelmora/$library"
done
hive=$root/home/player/.local/share/quelmora/hive.db
[ -s "$hive" ] || fail "the user has no hive"
hiveSum=$(sha256sum <"$hive")

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\.||')
gone() {
    [ "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora 2>/dev/null)" = not-installed ] ||
        [ -z "$(in_root dpkg-query -W -f '${db:Status-Status}' quelmora 2>/dev/null)" ] ||
        fail "dpkg still knows quelmora: $(in_root dpkg-query -W -f '${db:Status-Abbrev}' quelmora)"
    ls "$root"/var/lib/dpkg/info/quelmora.* 2>/dev/null && fail "dpkg keeps files of quelmora"
    local file
    while read -r file; do
        case "$file" in
        */) # a folder may stay when another package has it too
            [ -d "$root$file" ] && ! in_root dpkg-query -S "${file%/}" >/dev/null 2>&1 &&
                fail "the folder $file is left" ;;
        *) [ -e "$root$file" ] && fail "$file is left" ;;
        esac
    done <<<"$files"
    [ -e "$root/usr/lib/quelmora" ] && fail "/usr/lib/quelmora is left"
    [ -e "$root/usr/share/doc/quelmora" ] && fail "/usr/share/doc/quelmora is left"
    [ "$(sha256sum <"$hive")" = "$hiveSum" ] || fail "the user's hive changed"
    return 0
}

say "apt-get remove quelmora"
in_root apt-get remove -y quelmora >"$folder/remove.log" 2>&1 ||
    { tail -20 "$folder/remove.log"; fail "apt-get remove"; }
gone
say "removed: no file of the package is left, the user's hive is as it was"

# Again with the dependencies in place, so that the system before the install and after the
# removal can be compared path by path: only the user's home may differ, and it does not.
before=$(snapshot)
in_root apt-get install -y "$package" >"$folder/install2.log" 2>&1 ||
    { tail -30 "$folder/install2.log"; fail "apt-get install, again"; }
in_root apt-get remove -y quelmora >"$folder/remove2.log" 2>&1 ||
    { tail -20 "$folder/remove2.log"; fail "apt-get remove, again"; }
gone
after=$(snapshot)
changes=$(diff <(echo "$before") <(echo "$after") || true)
[ -z "$changes" ] || { echo "$changes"; fail "the system differs after install and remove"; }
say "installed and removed again: every path of the system is as before"
echo "freshDebian: the package installs, starts for a new user and leaves nothing behind"
