#!/usr/bin/env bash
# The loader on a real X server with a window manager: shown, then pending events let run once,
# it is on the screen, painted (a window system that maps windows asynchronously included).
#   loaderE2e.sh LOADER-ON-SCREEN
set -euo pipefail
source "$(dirname "$0")/../e2e/e2e.sh"
start_game_session
"$1"
