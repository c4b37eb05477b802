#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks what apt-get would install: the
# dependencies dpkg-shlibdeps found in the binaries, and every file under /usr.
#   packageTest.sh BUILD WORK
set -euo pipefail
build=$1
work=$2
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
    ./usr/share/icons/hicolor/256x256/apps/quelmora.png ./usr/share/man/man6/quelmora.6
    ./usr/share/man/man1/quelmora-reg.1)
if [ -x "$build/bin/quelmora" ]; then
    expected+=(./usr/bin/quelmora)
fi
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$files" || fail "the package lacks $file"
done
grep -v '^\./usr/' <<<"$files" | grep -q . && fail "the package puts files outside /usr"
echo "package: $(basename "$deb"), Depends: $depends"
