#!/usr/bin/env bash
# Benchmark kanwand on a large and on a small measurement file.
#
#   bench/run.sh [-n CHANNELS] [--big-runs R] [--small-runs R] [--no-hyperfine]
#
# Prints, all from one run on this machine:
#   - median wall time of kanwand for the large file (default 10000000
#     channels) and for a 401-channel file;
#   - the I/O floor for the large file: median time of `cat INPUT >/dev/null`
#     plus median time of writing as many bytes as kanwand's project file has
#     (`head -c SIZE /dev/zero > FILE`, same directory), and tool/floor;
#   - for 401 channels, the tool's median time over that of `cat` of the file;
#   - peak memory (maximum resident set size) for the large file, in bytes per
#     channel, against 32 bytes per channel plus 8 MiB.
#
# The figures are for reading, not for passing or failing: the script only
# exits non-zero for usage errors or when kanwand cannot convert the inputs.
#
# The tool is build/kanwand (built in Release when missing); set KANWAND to
# time another binary.  Inputs are made once by bench/make_vir.py and kept in
# bench/work/ (not tracked), together with the project files kanwand writes.
# Timing uses hyperfine when installed (Debian: apt-get install hyperfine),
# otherwise a loop of its own around bash's EPOCHREALTIME (or date).

set -euo pipefail

usage() {
    sed -n '4p' "$0" | sed 's/^#   /usage: /' >&2
    exit 2
}

channels=10000000
big_runs=5
small_runs=100
use_hyperfine=1
while [ $# -gt 0 ]; do
    case "$1" in
        -n) [ $# -ge 2 ] || usage; channels=$2; shift 2 ;;
        --big-runs) [ $# -ge 2 ] || usage; big_runs=$2; shift 2 ;;
        --small-runs) [ $# -ge 2 ] || usage; small_runs=$2; shift 2 ;;
        --no-hyperfine) use_hyperfine=0; shift ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; usage ;;
    esac
done
for v in "$channels" "$big_runs" "$small_runs"; do
    [[ "$v" =~ ^[1-9][0-9]*$ ]] || { echo "not a positive whole number: $v" >&2; usage; }
done
small_channels=401

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work="$here/work"
mkdir -p "$work"

tool=${KANWAND:-"$root/build/kanwand"}
if [ -z "${KANWAND:-}" ] && [ ! -x "$tool" ]; then
    echo "building kanwand (Release) ..." >&2
    (cd "$root" && cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2 && cmake --build build >&2)
fi
[ -x "$tool" ] || { echo "no executable kanwand at $tool" >&2; exit 1; }
if [ -z "${KANWAND:-}" ] && [ -f "$root/build/CMakeCache.txt" ]; then
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$root/build/CMakeCache.txt")
    [ "$build_type" = Release ] || echo "note: build/ is configured as '${build_type:-none}', not Release" >&2
fi

# Make a measurement file once; a changed generator makes it anew.
make_input() { # channels -> path
    local f="$work/n$1.VIR"
    if [ ! -s "$f" ] || [ "$here/make_vir.py" -nt "$f" ]; then
        echo "making $f ..." >&2
        python3 "$here/make_vir.py" "$1" "$f.part"
        mv "$f.part" "$f"
    fi
    printf '%s\n' "$f"
}
project_of() { printf '%sqti\n' "${1%???}"; }

big=$(make_input "$channels")
small=$(make_input "$small_channels")
big_out=$(project_of "$big")
small_out=$(project_of "$small")

# One checked run of each, so that a failing tool is not timed.
for f in "$big" "$small"; do
    rm -f "$(project_of "$f")"
    if ! "$tool" "$f" >/dev/null; then
        echo "kanwand failed on $f" >&2
        exit 1
    fi
    [ -s "$(project_of "$f")" ] || { echo "kanwand wrote no project file for $f" >&2; exit 1; }
done
big_out_size=$(stat -c %s "$big_out")
floor_file="$work/floor.tmp"

if [ "$use_hyperfine" = 1 ] && ! command -v hyperfine >/dev/null; then
    echo "hyperfine not installed (apt-get install hyperfine); timing with date" >&2
    use_hyperfine=0
fi

# median_time RUNS WARMUP SHELL COMMAND -> median wall time in seconds.
# SHELL=0 runs COMMAND without a shell (hyperfine -N), its output discarded;
# SHELL=1 needs a shell for a redirection in COMMAND.
median_time() {
    local runs=$1 warmup=$2 shell=$3 cmd=$4
    if [ "$use_hyperfine" = 1 ]; then
        local json="$work/hyperfine.json" opts=()
        [ "$shell" = 1 ] || opts=(-N)
        hyperfine "${opts[@]}" --style none --runs "$runs" --warmup "$warmup" \
            --export-json "$json" "$cmd" >/dev/null
        python3 -c 'import json,sys; print("%.6f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$json"
        rm -f "$json"
    else
        # Microsecond clock: bash's EPOCHREALTIME needs no fork, which
        # matters for runs of a few milliseconds; date +%s%6N otherwise.
        local i t0 t1
        for ((i = 0; i < warmup; i++)); do eval "$cmd" >/dev/null; done
        for ((i = 0; i < runs; i++)); do
            if [ -n "${EPOCHREALTIME:-}" ]; then t0=${EPOCHREALTIME/[.,]/}; else t0=$(date +%s%6N); fi
            eval "$cmd" >/dev/null
            if [ -n "${EPOCHREALTIME:-}" ]; then t1=${EPOCHREALTIME/[.,]/}; else t1=$(date +%s%6N); fi
            echo $((10#$t1 - 10#$t0))
        done | sort -n | awk '{ v[NR] = $1 } END {
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.6f\n", m / 1e6 }'
    fi
}

q() { printf '%q' "$1"; }
echo "timing ..." >&2
t_big=$(median_time "$big_runs" 1 0 "$(q "$tool") $(q "$big")")
t_cat_big=$(median_time "$big_runs" 1 0 "cat $(q "$big")")
t_write_big=$(median_time "$big_runs" 1 1 "head -c $big_out_size /dev/zero >$(q "$floor_file")")
t_small=$(median_time "$small_runs" 5 0 "$(q "$tool") $(q "$small")")
t_cat_small=$(median_time "$small_runs" 5 0 "cat $(q "$small")")
rm -f "$floor_file"

echo "measuring peak memory ..." >&2
if [ ! -x /usr/bin/time ]; then
    echo "GNU time missing (apt-get install time)" >&2
    rss_kb=""
else
    /usr/bin/time -v -o "$work/time-v.txt" "$tool" "$big" >/dev/null
    rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$work/time-v.txt")
    rm -f "$work/time-v.txt"
fi

awk -v n="$channels" -v ns="$small_channels" \
    -v in_big="$(stat -c %s "$big")" -v out_big="$big_out_size" \
    -v in_small="$(stat -c %s "$small")" -v out_small="$(stat -c %s "$small_out")" \
    -v tb="$t_big" -v tcb="$t_cat_big" -v twb="$t_write_big" \
    -v ts="$t_small" -v tcs="$t_cat_small" -v rss_kb="$rss_kb" \
    -v rb="$big_runs" -v rs="$small_runs" \
    -v timer="$([ "$use_hyperfine" = 1 ] && echo hyperfine || echo date-loop)" \
    -v host="$(uname -m), $(nproc) cpu, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)" \
    -v rev="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')" '
BEGIN {
    printf "kanwand benchmark  (commit %s; %s; medians by %s)\n", rev, host, timer
    printf "  %-34s %14s %14s\n", "input", "input bytes", "project bytes"
    printf "  %-34s %14d %14d\n", n " channels", in_big, out_big
    printf "  %-34s %14d %14d\n", ns " channels", in_small, out_small
    printf "\n  %-34s %14s\n", "median wall time", "seconds"
    printf "  %-34s %14.4f\n", "kanwand, " n " ch (" rb " runs)", tb
    printf "  %-34s %14.4f\n", "cat input", tcb
    printf "  %-34s %14.4f\n", "head -c " out_big " /dev/zero > file", twb
    printf "  %-34s %14.4f\n", "floor (cat + write)", tcb + twb
    printf "  %-34s %14.2f\n", "ratio kanwand / floor", (tcb + twb > 0) ? tb / (tcb + twb) : 0
    printf "  %-34s %14.6f\n", "kanwand, " ns " ch (" rs " runs)", ts
    printf "  %-34s %14.6f\n", "cat input", tcs
    printf "  %-34s %14.2f\n", "ratio kanwand / cat", (tcs > 0) ? ts / tcs : 0
    if (rss_kb == "") {
        printf "\n  peak memory: not measured\n"
    } else {
        rss = rss_kb * 1024; bound = 32 * n + 8 * 1048576
        printf "\n  %-34s %14d\n", "peak RSS, " n " ch (bytes)", rss
        printf "  %-34s %14.2f\n", "bytes per channel", rss / n
        printf "  %-34s %14d\n", "bound 32 B/ch + 8 MiB (bytes)", bound
        printf "  %-34s %14s\n", "within bound", (rss <= bound) ? "yes" : "NO"
    }
}'
