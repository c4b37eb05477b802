#!/usr/bin/env bash
# The loader on a real X server with a window manager: shown, then pending events let run once,
# it is on the screen, painted (a window system that maps windows asynchronously included).
#   loaderE2e.sh LOADER-ON-SCREEN
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"
start_xsession 1024x768
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XS_DIR/run"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:suppressions=$here/../e2e/asan.supp"
mkdir -m 700 "$XS_DIR/run"
"$1"
