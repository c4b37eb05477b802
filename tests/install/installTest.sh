#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix, and runs what it holds from
# another folder with a hive of its own: the libraries must be found through the relative RPATH
# alone, and the data files must be what the desktop's tools accept.
#   installTest.sh BUILD WORK
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/elsewhere"

fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$work/staged" >"$work/install.log" || fail "cmake --install"
mv "$work/staged" "$work/moved"
prefix=$work/moved
libdir=$(cd "$prefix" && ls -d lib*/quelmora | head -1)
[ -n "$libdir" ] || fail "no lib/quelmora/ in the prefix"

for program in quelmora-reg quelmora-regsvr quelmora-ctltest; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
if [ -x "$build/bin/quelmora" ]; then
    [ -x "$prefix/bin/quelmora" ] || fail "bin/quelmora is missing"
fi
# The games/ of the Debian package is not for a prefix: there the game's program is in bin/.
[ -e "$prefix/games" ] && fail "the prefix has a games/ folder"
for page in man6/quelmora.6 man1/quelmora-reg.1 man1/quelmora-regsvr.1 man1/quelmora-ctltest.1; do
    [ -f "$prefix/share/man/$page.gz" ] || fail "share/man/$page.gz is missing"
done
[ -f "$prefix/share/doc/quelmora/copyright" ] || fail "no copyright file"
for library in libquelmora-runtime.so libpelorin.so libtavisk.so; do
    [ -f "$prefix/$libdir/$library" ] || fail "$libdir/$library is missing"
done
for size in 16 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/quelmora.png" ] || fail "no ${size}px icon"
done

# Nothing may point into the build tree: every search path is relative to the file itself.
for file in "$prefix"/bin/* "$prefix/$libdir"/*.so; do
    paths=$(readelf -d "$file" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
    case "$paths" in
    '$ORIGIN'*) ;;
    *) fail "$file has the search path '$paths'" ;;
    esac
    LD_LIBRARY_PATH= ldd "$file" | grep -q 'not found' && fail "$file misses a library"
done

desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "metainfo"; }
for page in "$prefix"/share/man/man*/*; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done

# The installed tools, run from another folder with a fresh hive: register the installed control
# libraries, create a button through its registration, and read the hive back.
cd "$work/elsewhere"
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$prefix/bin/quelmora-regsvr" "$prefix/$libdir/libtavisk.so" "$prefix/$libdir/libpelorin.so" \
    >/dev/null || fail "quelmora-regsvr"
printf 'get Enabled\n' | "$prefix/bin/quelmora-ctltest" Tavisk.FButton >"$work/ctltest.out" 2>&1 ||
    { cat "$work/ctltest.out"; fail "quelmora-ctltest"; }
grep -qx 'Enabled = True' "$work/ctltest.out" || { cat "$work/ctltest.out"; fail "the button was not made"; }
"$prefix/bin/quelmora-reg" query 'HKCR\Tavisk.FButton' /s >"$work/query.out" ||
    fail "quelmora-reg query"
grep -q 'Tavisk.FButton' "$work/query.out" || fail "the ProgID is not in the hive"

# The installed game, started from another folder by a new user whose hive does not exist yet:
# its settings window shows, and it registered the control libraries of the moved prefix itself.
if [ -x "$prefix/bin/quelmora" ]; then
    here=$(cd "$(dirname "$0")" && pwd)
    source "$here/../e2e/xsession.sh"
    start_xsession 1024x768
    export QT_QPA_PLATFORM=xcb XDG_DATA_HOME=$work/newUser
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:suppressions=$here/../e2e/asan.supp"
    "$prefix/bin/quelmora" >"$work/quelmora.out" 2>"$work/quelmora.err" &
    game=$!
    settingsShown() {
        local w
        for w in $(xdotool search --onlyvisible --name Quelmora 2>/dev/null); do
            xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 350x200' && return 0
        done
        return 1
    }
    wait_for 300 settingsShown ||
        { cat "$work/quelmora.err"; fail "the installed game showed no settings window"; }
    for library in libtavisk.so libpelorin.so; do
        "$prefix/bin/quelmora-reg" query 'HKCR\CLSID' /s | grep -qF "$prefix/$libdir/$library" ||
            fail "the game did not register $prefix/$libdir/$library"
    done
    kill "$game"
    wait "$game" 2>/dev/null || true
fi

echo "install: the moved prefix runs"
