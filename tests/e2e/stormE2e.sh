#!/usr/bin/env bash
# The pointer storm against the real program on Xvfb with openbox (see pointerStorm.cpp): a new
# user, a seed (E2E_STORM_SEED, else the time), and as many events as STORM_EVENTS says (20,000
# unless set) within STORM_SECONDS (240 unless set).
#   stormE2e.sh QUELMORA QUELMORA-REG E2E-LOOK POINTER-STORM
set -euo pipefail
program=$1 reg=$2 look=$3 storm=$4
source "$(dirname "$0")/e2e.sh"
start_game_session
seed=()
[ -n "${E2E_STORM_SEED:-}" ] && seed=(--seed "$E2E_STORM_SEED")
STORM_PROGRAM_ASAN_OPTIONS=$ASAN_OPTIONS ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 \
    "$storm" --program "$program" --reg "$reg" --hive "$hive" --errors "$XS_DIR/err" \
    --events "${STORM_EVENTS:-20000}" --seconds "${STORM_SECONDS:-240}" \
    --log "${STORM_LOG:-$XS_DIR/storm.log}" "${seed[@]}" || {
    echo "--- the storm's last actions:"
    tail -40 "${STORM_LOG:-$XS_DIR/storm.log}"
    fail "the storm found a fault"
}
echo "PASS"
