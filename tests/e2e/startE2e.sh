#!/usr/bin/env bash
# The program's start as a new user sees it: the loader, then the settings window centred and
# painted as its layout says, then the loader gone; a second start while the first runs ends with
# status 0 and makes no window at all.
#   startE2e.sh QUELMORA QUELMORA-REG E2E-LOOK
set -euo pipefail
program=$1 reg=$2 look=$3
source "$(dirname "$0")/e2e.sh"
start_game_session
watch_windows

mark
started=$marks
start_quelmora
wait_window set
wait_gone load
[ "$wx,$wy" = "337,284" ] || fail "settings window at $wx,$wy, want centred at 337,284"
mark
# Only the start's own windows, in this order: the loader (301 x 200), the settings window
# (350 x 200), the loader going.
order=$(window_events "$started" "$marks" | grep -E '^(map|unmap)' | tr '\n' ' ')
[ "$order" = "map 301x200 map 350x200 unmap 301x200 " ] || fail "start-up mapped: $order"
echo "start: the loader, then the settings window centred at $wx,$wy, then the loader gone"

park_pointer
shot "$XS_DIR/set.png"
"$look" layout "$XS_DIR/set.png" "$wx" "$wy" "$art" set || fail "the settings window is not as laid out"
echo "the settings window is painted as laid out"

# A second start ends at once with 0; between the marks around it nothing is created or mapped.
mark
second=$marks
status=0
timeout 60 "$program" >"$XS_DIR/second.out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second start ended with $status: $(cat "$XS_DIR/second.out")"
mark
made=$(window_events "$second" "$marks" | tr '\n' ' ')
[ -z "$made" ] || fail "a second start made windows: $made"
[ "$(visible_windows)" = 1 ] || fail "$(visible_windows) windows after a second start"
ended && fail "the first program ended with the second"
echo "second start: ended with 0, no window made or mapped, the first one still runs"

click_at $((wx + $(px $((3360 + 750))))) $((wy + $(px $((2520 + 187))))) # "Выход"
wait_ended
echo "PASS"
