#!/usr/bin/env bash
# The start-up figures of the program, from the build tree and installed (cmake --install into a
# temporary prefix), against the barest Qt 6 window program built the same way, all started on a
# private Xvfb with openbox, taking turns, median of 10 starts: the time until the window is
# mapped and painted, and the resident memory 2 s after. Not part of CI.
#   bench/windows/startUpFigures.sh [BUILD-FOLDER]     (default build-release)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-release}
source "$top/tests/e2e/xsession.sh"
start_xsession 1024x768
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XS_DIR/run" XDG_DATA_HOME="$XS_DIR/data"
mkdir -m 700 "$XS_DIR/run"
cmake --install "$build" --prefix "$XS_DIR/prefix" >/dev/null
# The windows are 350 x 200 pixels, centred: the square at 345, 292 lies inside each.
"$build/bin/startUpFigure" 10 345 292 2000 "$build/bin/quelmora" "$XS_DIR/prefix/bin/quelmora" \
    "$build/bin/bareQtWindow"
