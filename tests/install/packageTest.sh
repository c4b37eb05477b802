#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks what apt-get would install: the
# dependencies dpkg-shlibdeps found in the binaries, every file under /usr, lintian's verdict, and
# the game's program, unpacked from the package, finding and registering the libraries beside it.
#   packageTest.sh BUILD WORK
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAIL: $*"
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/quelmora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libstdc++6; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -q quelmora <<<"$depends" && fail "the package depends on its own libraries: $depends"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/quelmora-reg ./usr/bin/quelmora-regsvr ./usr/bin/quelmora-ctltest
    ./usr/lib/quelmora/libquelmora-runtime.so ./usr/lib/quelmora/libtavisk.so
    ./usr/lib/quelmora/libpelorin.so ./usr/share/applications/org.ferrowind.Quelmora.desktop
    ./usr/share/metainfo/org.ferrowind.Quelmora.metainfo.xml
    ./usr/share/icons/hicolor/256x256/apps/quelmora.png ./usr/share/man/man6/quelmora.6.gz
    ./usr/share/man/man1/quelmora-reg.1.gz ./usr/share/man/man1/quelmora-regsvr.1.gz
    ./usr/share/man/man1/quelmora-ctltest.1.gz ./usr/share/doc/quelmora/copyright
    ./usr/share/doc/quelmora/changelog.gz ./usr/share/lintian/overrides/quelmora)
game=false
if [ -x "$build/bin/quelmora" ]; then
    game=true
    expected+=(./usr/games/quelmora)
fi
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$files" || fail "the package lacks $file"
done
grep -v '^\./usr/' <<<"$files" | grep -q . && fail "the package puts files outside /usr"
grep -qx './usr/bin/quelmora' <<<"$files" && fail "the game's program is in /usr/bin"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|preinst|prerm' &&
    fail "the package has maintainer scripts"

# Debian's own checker, with the tags it shows by default: no error and no warning.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
    { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian"; }
grep -E '^(E|W):' "$work/lintian.log" && fail "lintian"

# What the package unpacks: the license as the project's LICENSE has it, the changelog of the
# package's version, and the game's program that finds the libraries beside /usr/games.
root=$work/root
dpkg-deb -x "$deb" "$root"
root=$(realpath "$root") # as the registration writes the libraries' paths: links resolved
diff <(sed -n '/^Permission/,$p' "$top/LICENSE") \
    <(awk '/^License: Expat$/ { n++; next } n == 2' "$root/usr/share/doc/quelmora/copyright" |
        sed 's/^ //;s/^\.$//') ||
    fail "the copyright file's license is not the LICENSE"
zcat "$root/usr/share/doc/quelmora/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is not of the package's version"

if $game; then
    program=$root/usr/games/quelmora
    paths=$(readelf -d "$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
    [ "$paths" = '$ORIGIN/../lib/quelmora' ] || fail "usr/games/quelmora has the search path $paths"
    runtime=$(LD_LIBRARY_PATH= ldd "$program" | awk '$1 == "libquelmora-runtime.so" { print $3 }')
    [ -n "$runtime" ] &&
        [ "$(realpath "$runtime")" = "$root/usr/lib/quelmora/libquelmora-runtime.so" ] ||
        fail "usr/games/quelmora does not find its runtime in usr/lib/quelmora: '$runtime'"
    # A new user's first start registers the control libraries of the unpacked package.
    export XDG_DATA_HOME=$work/newUser XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:suppressions=$here/../e2e/asan.supp"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    "$program" >"$work/quelmora.out" 2>&1 &
    pid=$!
    registered() {
        local query
        query=$("$root/usr/bin/quelmora-reg" query 'HKCR\CLSID' /s 2>/dev/null) || return 1
        grep -qF "$root/usr/lib/quelmora/libtavisk.so" <<<"$query" &&
            grep -qF "$root/usr/lib/quelmora/libpelorin.so" <<<"$query"
    }
    for _ in $(seq 600); do
        registered && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    registered ||
        { cat "$work/quelmora.out"; fail "usr/games/quelmora did not register its controls"; }
fi
echo "package: $(basename "$deb"), Depends: $depends"
