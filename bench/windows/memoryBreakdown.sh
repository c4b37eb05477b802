#!/usr/bin/env bash
# Where the resident memory of each PROGRAM goes, on its settings window (or the yardsticks' one
# window) 2 s after it showed, on a private Xvfb with openbox, as startUpFigure.sh measures it
# (a user of its own for each program, whose first start is not counted): the resident
# kilobytes of /proc/PID/smaps summed by kind of mapping (the heap, other anonymous memory, shared
# memory such as the X server's shared images, each file mapped), and per program the total as
# /proc/PID/status gives it. The median of RUNS starts of each (default 3), taking turns. Not part
# of CI.
#   bench/windows/memoryBreakdown.sh PROGRAM...
#   RUNS=3 DELAY=2 (environment) set the count and the seconds to wait.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || {
    echo "usage: bench/windows/memoryBreakdown.sh PROGRAM..." >&2
    exit 2
}
runs=${RUNS:-3} delay=${DELAY:-2}
source "$top/tests/e2e/e2e.sh"
start_game_session

# One line per kind: "KIND KB". Files by their name alone; the program's own libraries and the
# toolkit's are named as they are, so that the breakdowns of two programs line up.
breakdown() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / {
            path = $6
            for (i = 7; i <= NF; ++i) path = path " " $i
            if (path == "") kind = "anonymous"
            else if (path ~ /^\/SYSV/ || path ~ /^\/dev\/shm/ || path ~ /^\/memfd:/) kind = "shared memory"
            else if (path ~ /^\[/) kind = path
            else { n = split(path, part, "/"); kind = "file " part[n] }
            next
        }
        /^Rss:/ { rss[kind] += $2 }
        /^Anonymous:/ { if (kind ~ /^file /) dirty[kind] += $2 }
        END {
            for (k in rss) {
                if (rss[k] == 0) continue
                print k "\t" rss[k]
                if (dirty[k] > 0) print k " (written)\t" dirty[k]
            }
        }' "/proc/$1/smaps"
}

rm -f "$XS_DIR/kinds"
declare -A totals
for run in $(seq 0 "$runs"); do
    for index in $(seq $#); do
        program=${!index}
        export XDG_DATA_HOME="$XS_DIR/data-$index"
        mkdir -p "$XDG_DATA_HOME"
        "$program" >/dev/null 2>>"$XS_DIR/err" &
        app=$!
        wait_for 150 found_window set || fail "no settings window of $program"
        wait_mapped "$wid" || fail "the window of $program is not mapped"
        sleep "$delay"
        if [ "$run" != 0 ]; then
            breakdown "$app" | sed "s|^|$index\t|" >>"$XS_DIR/kinds"
            totals[$index]="${totals[$index]:-} $(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app/status")"
        fi
        kill "$app"
        wait "$app" 2>/dev/null || true
        wait_for 100 no_window set || fail "the window of $program stayed"
    done
done

# The median of the runs per program and kind (a kind missing in a run counts 0 there), in MB,
# the kinds as columns of the programs side by side.
for index in $(seq $#); do
    echo "$index: ${!index}"
done
awk -F'\t' -v runs="$runs" -v programs=$# '
    { kb[$2, $1] = kb[$2, $1] " " $3; kinds[$2] = 1 }
    function median(list,    v, n, i, j, t) {
        n = split(list, v, " ")
        for (i = n + 1; i <= runs; ++i) v[i] = 0
        n = runs
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int((n + 1) / 2)]
    }
    END {
        for (k in kinds) {
            line = sprintf("%-40s", substr(k, 1, 40))
            big = 0
            for (p = 1; p <= programs; ++p) {
                m[p] = median(kb[k, p])
                if (m[p] >= 40) big = 1
                line = line sprintf(" %8.2f", m[p] / 1024)
            }
            if (big) print line
            else if (k !~ / \(written\)$/) for (p = 1; p <= programs; ++p) rest[p] += m[p]
        }
        line = sprintf("%-40s", "~ the rest, each under 40 kB")
        for (p = 1; p <= programs; ++p) line = line sprintf(" %8.2f", rest[p] / 1024)
        print line
    }' "$XS_DIR/kinds" | LC_ALL=C sort
line=$(printf '%-40s' "total (VmRSS)")
for index in $(seq $#); do
    line="$line $(printf '%s\n' ${totals[$index]} | sort -n | awk -v r="$runs" '{ v[NR] = $1 } END { printf "%8.2f", v[int((r + 1) / 2)] / 1024 }')"
done
echo "$line"
