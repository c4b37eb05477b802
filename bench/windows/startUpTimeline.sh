#!/usr/bin/env bash
# Where a start's time goes: the moments of a start, in ms from the exec, as the median of RUNS
# starts (default 9, after one start that is not counted) of each PROGRAM (default the two
# yardsticks and the build's quelmora), on a private Xvfb with openbox, a user of its own each.
# The moments are user-space probes (perf probe, uprobes) on the functions below, recorded with
# `perf record -a` while the starts run: a probe costs a few microseconds, so the moments are a
# little later than without it, the order and the gaps are what to read. A moment is a function's
# name and which call of it in the start (#1 the first); "(thread)" when another thread than the
# main one called it; "return" its return. Needs root and perf (Debian's linux-perf); the probes
# are removed again at the end. Not part of CI.
#   bench/windows/startUpTimeline.sh [BUILD-FOLDER [PROGRAM...]]     (default build-release)
#   RUNS=9 (environment) sets the count.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-release}
shift || true
programs=("$@")
((${#programs[@]})) ||
    programs=("$build/bin/bareQtWindow" "$build/bin/barePictureWindow" "$build/bin/quelmora")
runs=${RUNS:-9}
command -v perf >/dev/null || {
    echo "startUpTimeline: needs perf (apt-get install linux-perf)" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || {
    echo "startUpTimeline: needs root for the probes" >&2
    exit 2
}

# LIBRARY NAME SYMBOL [return]: the library by the start of its file name, as the dynamic linker
# finds it for the last program or, for one the toolkit's plugins load, in the system's library
# cache ("program": the program itself); the name the moment is shown by; the symbol as the
# library exports it (mangled for C++), or any symbol of the program.
probes=(
    "program main main"
    "libQt6Widgets QApplication::QApplication _ZN12QApplicationC1ERiPPci"
    "libQt6Widgets QApplication::QApplication _ZN12QApplicationC1ERiPPci return"
    "libxcb.so xcb_connect xcb_connect"
    "libfontconfig FcInit FcInit"
    "libfontconfig FcInit FcInit return"
    "libQt6Gui QFontconfigDatabase::populateFontDatabase _ZN19QFontconfigDatabase20populateFontDatabaseEv"
    "libQt6Gui QFontconfigDatabase::fontEngine _ZN19QFontconfigDatabase10fontEngineERK8QFontDefPv"
    "libquelmora-runtime forms::Form::buildFromDescription _ZN5forms4Form20buildFromDescriptionESt17basic_string_viewIcSt11char_traitsIcEE"
    "libquelmora-runtime forms::Form::show _ZN5forms4Form4showEv"
    "libsqlite3 sqlite3_open_v2 sqlite3_open_v2"
    "libquelmora-runtime createInstance _Z14createInstanceRK4GuidS1_PPvPNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"
    "libxcb.so xcb_map_window xcb_map_window"
    "libxcb.so xcb_put_image xcb_put_image"
    "libxcb-shm xcb_shm_put_image xcb_shm_put_image"
)

last=${programs[-1]}
library_of() { # PREFIX -> the path the last program loads, or the system's (a plugin's), or nothing
    [ "$1" = program ] && {
        echo "$last"
        return
    }
    { ldd "$last" | sed "s/ (0x.*)//"; ldconfig -p | sed "s/ (.*)//"; } |
        awk -v p="$1" '{ n = split($NF, part, "/") } !found && part[n] ~ "^" p { print $NF; found = 1 }'
}
address_of() { # FILE SYMBOL
    { nm -D --defined-only "$1" 2>/dev/null; nm --defined-only "$1" 2>/dev/null; } |
        awk -v s="$2" '{ sub(/@.*/, "", $3) } !found && $3 == s { print "0x" $1; found = 1 }'
}

remove_probes() { perf probe -q -d 'probe_*:tl_*' >/dev/null 2>&1 || true; }
remove_probes
trap remove_probes EXIT
declare -A label
index=0
for entry in "${probes[@]}"; do
    read -r lib name symbol ret <<<"$entry"
    file=$(library_of "$lib")
    [ -n "$file" ] || continue
    address=$(address_of "$file" "$symbol")
    [ -n "$address" ] || {
        echo "(no $symbol in $file)" >&2
        continue
    }
    index=$((index + 1))
    event=tl_$index
    if [ "${ret:-}" = return ]; then
        perf probe -q -x "$file" -a "$event=$address%return" 2>/dev/null || continue
        event=${event}__return
        label[$event]="$name return"
    else
        perf probe -q -x "$file" -a "$event=$address" 2>/dev/null || continue
        label[$event]=$name
    fi
done

source "$top/tests/e2e/e2e.sh"
start_game_session
trap 'status=$?; remove_probes; xsession_cleanup; exit $status' EXIT
for p in "${!programs[@]}"; do
    program=${programs[$p]}
    export XDG_DATA_HOME="$XS_DIR/data-$p"
    mkdir -p "$XDG_DATA_HOME"
    perf record -q -o "$XS_DIR/perf-$p.data" -a -e 'probe_*:tl_*' -e sched:sched_process_exec \
        >/dev/null 2>&1 &
    recorder=$!
    sleep 1
    for run in $(seq 0 "$runs"); do
        "$program" >/dev/null 2>>"$XS_DIR/err" &
        app=$!
        wait_for 150 found_window set || fail "no window of $program"
        sleep 0.5 # the settings window painted and the loader gone
        kill "$app"
        wait "$app" 2>/dev/null || true
        wait_for 100 no_window set || fail "the window of $program stayed"
    done
    kill -INT "$recorder"
    wait "$recorder" 2>/dev/null || true
    labels=$(for e in "${!label[@]}"; do printf '%s\t%s\n' "$e" "${label[$e]}"; done)
    echo "== $program: ms from the exec, median of $runs starts"
    perf script -i "$XS_DIR/perf-$p.data" -F comm,pid,tid,time,event 2>/dev/null |
        awk -v comm="$(basename "$program" | cut -c1-15)" -v labels="$labels" '
        BEGIN {
            n = split(labels, line, "\n")
            for (i = 1; i <= n; ++i) { split(line[i], f, "\t"); name[f[1]] = f[2] }
        }
        {
            # COMM PID/TID TIME: GROUP:EVENT:
            for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9]+\/[0-9]+$/) break
            who = $(i - 1); split($i, id, "/"); t = $(i + 1); sub(/:$/, "", t)
            split($(i + 2), ev, ":")
            if (ev[2] == "sched_process_exec") {
                if (who != comm) next
                start[id[1]] = t; ++starts; order[id[1]] = starts
                next
            }
            if (!(id[1] in start) || order[id[1]] == 1) next # the first start is not counted
            key = name[ev[2]] (id[2] == id[1] ? "" : " (thread)")
            k = key "#" (++seen[id[1], key])
            if (!(k in count)) keys[++nkeys] = k
            ms[k] = ms[k] " " (t - start[id[1]]) * 1000; count[k]++
        }
        function median(list,    v, m, i, j, x) {
            m = split(list, v, " ")
            for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (v[j] + 0 < v[i] + 0) { x = v[i]; v[i] = v[j]; v[j] = x }
            return v[int((m + 1) / 2)]
        }
        END {
            counted = starts - 1
            for (i = 1; i <= nkeys; ++i) {
                k = keys[i]
                split(k, part, "#")
                # Later calls of the frequent ones, and moments not in most starts, are left out.
                if (part[2] + 0 > 3 && part[1] ~ /put_image|fontEngine|createInstance/) continue
                if (count[k] * 2 < counted) continue
                printf "%8.1f  %s\n", median(ms[k]), k
            }
        }' | sort -n
done
