#!/usr/bin/env bash
# Benchmark kanwand on large and on small measurement files.
#
#   bench/run.sh [-n CHANNELS] [--largest] [--big-runs R] [--small-runs R] [--no-hyperfine]
#
# Prints one table, all figures from this one run on this machine:
#   - for the large file (default 10000000 channels) and, with --largest,
#     also for 100000000 channels, the largest count the tool accepts:
#     the median wall time of kanwand, the I/O floor (median time of
#     `cat INPUT` plus median time of writing as many bytes as kanwand's
#     project has with `head -c SIZE /dev/zero > FILE` in the same
#     directory), their ratio against the goal of 1.5, and the peak memory
#     (maximum resident set size) against 28 bytes per channel plus 8 MiB;
#   - for a 401-channel file, the tool's median time over that of `cat` of
#     the file, against the goal of 1.2.
# Before every timed run of a large size, the file it writes is removed and
# `sync` writes back what the previous run left (neither is timed), so that
# the tool and the floor start alike: with no dirty pages, writing a new
# file.
#
# The figures are for reading, not for passing or failing: the script only
# exits non-zero for usage errors or when kanwand cannot convert the inputs.
#
# The tool is build/kanwand (built in Release when missing); set KANWAND to
# time another binary.  Inputs are made once by bench/make_vir.py and kept in
# bench/work/ (not tracked), together with the project files kanwand writes
# (the largest takes about 0.5 GB of input and 5.6 GB of project, twice that
# while the floor is measured).
# The tool and the commands it is compared with take turns, so that a
# change of the machine's load falls on all alike. Timing uses hyperfine
# when installed (Debian: apt-get install hyperfine), otherwise a loop of
# its own around bash's EPOCHREALTIME (or date).

set -euo pipefail

usage() {
    sed -n '4p' "$0" | sed 's/^#   /usage: /' >&2
    exit 2
}

channels=10000000
largest=100000000
with_largest=0
big_runs=5
small_runs=100
use_hyperfine=1
while [ $# -gt 0 ]; do
    case "$1" in
        -n) [ $# -ge 2 ] || usage; channels=$2; shift 2 ;;
        --largest) with_largest=1; shift ;;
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
sizes=("$channels")
[ "$with_largest" = 0 ] || [ "$channels" = "$largest" ] || sizes+=("$largest")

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

# One checked run of each, so that a failing tool is not timed.
convert_once() { # input
    rm -f "$(project_of "$1")"
    if ! "$tool" "$1" >/dev/null; then
        echo "kanwand failed on $1" >&2
        exit 1
    fi
    [ -s "$(project_of "$1")" ] || { echo "kanwand wrote no project file for $1" >&2; exit 1; }
}

if [ "$use_hyperfine" = 1 ] && ! command -v hyperfine >/dev/null; then
    echo "hyperfine not installed (apt-get install hyperfine); timing with date" >&2
    use_hyperfine=0
fi

# now_us -> the wall clock in microseconds. bash's EPOCHREALTIME needs no
# fork, which matters for runs of a few milliseconds; date +%s%6N otherwise.
now_us() {
    if [ -n "${EPOCHREALTIME:-}" ]; then echo "${EPOCHREALTIME/[.,]/}"; else date +%s%6N; fi
}

# median FILE -> the median of the numbers in FILE (microseconds), in seconds.
median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.6f\n", m / 1e6 }'
}

# time_rounds RUNS WARMUP ROUNDS NAME PREPARE COMMAND [NAME PREPARE COMMAND ...]
# Runs the commands in turn, ROUNDS times, RUNS / ROUNDS runs of each per
# turn after WARMUP untimed runs of each, so that a change of the machine's
# load falls on all of them alike. PREPARE (or "") runs untimed before every
# run of its command; COMMAND runs in a shell, its output discarded. Leaves
# the wall times of NAME's runs in microseconds in $work/NAME.times. With
# hyperfine, each turn is one hyperfine run of the command (-N where it
# needs no shell), and its times are taken from hyperfine's record.
time_rounds() {
    local runs=$1 warmup=$2 rounds=$3; shift 3
    local per=$(( (runs + rounds - 1) / rounds )) i r name prepare cmd t0 t1
    local args=("$@")
    for ((i = 0; i < ${#args[@]}; i += 3)); do
        : >"$work/${args[i]}.times"
        for ((r = 0; r < warmup; r++)); do
            [ -z "${args[i+1]}" ] || eval "${args[i+1]}"
            eval "${args[i+2]}" >/dev/null
        done
    done
    for ((r = 0; r < rounds; r++)); do
        for ((i = 0; i < ${#args[@]}; i += 3)); do
            name=${args[i]} prepare=${args[i+1]} cmd=${args[i+2]}
            if [ "$use_hyperfine" = 1 ]; then
                local json="$work/hyperfine.json" opts=()
                [[ "$cmd" == *'>'* ]] || opts+=(-N)
                [ -z "$prepare" ] || opts+=(--prepare "$prepare")
                hyperfine "${opts[@]}" --style none --runs "$per" --export-json "$json" "$cmd" >/dev/null 2>"$work/hyperfine.err" ||
                    { cat "$work/hyperfine.err" >&2; exit 1; }
                python3 -c 'import json,sys
for t in json.load(open(sys.argv[1]))["results"][0]["times"]: print(round(t * 1e6))' "$json" >>"$work/$name.times"
                rm -f "$json"
            else
                for ((j = 0; j < per; j++)); do
                    [ -z "$prepare" ] || eval "$prepare"
                    t0=$(now_us)
                    eval "$cmd" >/dev/null
                    t1=$(now_us)
                    echo $((10#$t1 - 10#$t0)) >>"$work/$name.times"
                done
            fi
        done
    done
}

# Peak resident set size of one conversion, in KiB ("" without GNU time).
peak_kib() { # input
    [ -x /usr/bin/time ] || return 0
    /usr/bin/time -v -o "$work/time-v.txt" "$tool" "$1" >/dev/null
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$work/time-v.txt"
    rm -f "$work/time-v.txt"
}

q() { printf '%q' "$1"; }
# The command that removes FILE and writes back what is dirty, for --prepare.
fresh() { printf 'sh -c %q' "rm -f $(q "$1") && sync"; }
[ -x /usr/bin/time ] || echo "GNU time missing (apt-get install time): no peak memory" >&2
floor_file="$work/floor.tmp"
figures=()  # one line per large size: n in out t_tool t_cat t_write rss_kib
for n in "${sizes[@]}"; do
    input=$(make_input "$n")
    convert_once "$input"
    out_size=$(stat -c %s "$(project_of "$input")")
    echo "timing $n channels ..." >&2
    # One run of each per round: tool, cat, write, tool, cat, write, ...
    time_rounds "$big_runs" 1 "$big_runs" \
        tool "$(fresh "$(project_of "$input")")" "$(q "$tool") $(q "$input")" \
        cat "" "cat $(q "$input")" \
        write "$(fresh "$floor_file")" "head -c $out_size /dev/zero >$(q "$floor_file")"
    t_tool=$(median "$work/tool.times")
    t_cat=$(median "$work/cat.times")
    t_write=$(median "$work/write.times")
    rm -f "$floor_file" "$work"/*.times
    echo "measuring peak memory for $n channels ..." >&2
    rss=$(peak_kib "$input")
    figures+=("$n $(stat -c %s "$input") $out_size $t_tool $t_cat $t_write ${rss:--}")
    # Only the largest file's project is worth keeping off the disk.
    [ "$n" != "$largest" ] || rm -f "$(project_of "$input")"
done

small=$(make_input "$small_channels")
convert_once "$small"
echo "timing $small_channels channels ..." >&2
# Ten turns of each.
time_rounds "$small_runs" 5 10 tool "" "$(q "$tool") $(q "$small")" cat "" "cat $(q "$small")"
t_small=$(median "$work/tool.times")
t_cat_small=$(median "$work/cat.times")
rm -f "$work"/*.times

printf '%s\n' "${figures[@]}" | awk -v ns="$small_channels" \
    -v in_small="$(stat -c %s "$small")" -v out_small="$(stat -c %s "$(project_of "$small")")" \
    -v ts="$t_small" -v tcs="$t_cat_small" -v rb="$big_runs" -v rs="$small_runs" \
    -v timer="$([ "$use_hyperfine" = 1 ] && echo hyperfine || echo date-loop)" \
    -v host="$(uname -m), $(nproc) cpu, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)" \
    -v when="$(date -u '+%Y-%m-%d %H:%M UTC')" \
    -v rev="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')" -v tool="$tool" '
{ n[NR] = $1; inb[NR] = $2; outb[NR] = $3; tt[NR] = $4; tc[NR] = $5; tw[NR] = $6; rss[NR] = $7 }
function row(label, fmt, what,   i) {
    printf "  %-36s", label
    for (i = 1; i <= NR; i++) printf fmt, value(what, i)
    printf "\n"
}
function value(what, i,   floor, bound) {
    floor = tc[i] + tw[i]
    bound = 28 * n[i] + 8 * 1048576
    if (what == "n") return n[i]
    if (what == "in") return inb[i]
    if (what == "out") return outb[i]
    if (what == "tool") return tt[i]
    if (what == "cat") return tc[i]
    if (what == "write") return tw[i]
    if (what == "floor") return floor
    if (what == "ratio") return floor > 0 ? tt[i] / floor : 0
    if (what == "ratio ok") return (floor > 0 && tt[i] / floor <= 1.5) ? "yes" : "NO"
    if (what == "rss") return rss[i] == "-" ? "-" : sprintf("%.0f", rss[i] * 1024)
    if (what == "per channel") return rss[i] == "-" ? "-" : sprintf("%.2f", rss[i] * 1024 / n[i])
    if (what == "bound") return sprintf("%.0f", bound)
    if (what == "bound ok") return rss[i] == "-" ? "-" : (rss[i] * 1024 <= bound ? "yes" : "NO")
}
END {
    printf "kanwand benchmark  (%s; commit %s; %s; medians of runs taken in turns, by %s)\n", when, rev, host, timer
    printf "  tool: %s\n\n", tool
    row("channels", "%16.0f", "n")
    row("input bytes", "%16.0f", "in")
    row("project bytes", "%16.0f", "out")
    row("kanwand, median of " rb " (s)", "%16.3f", "tool")
    row("cat input (s)", "%16.3f", "cat")
    row("head -c <project bytes> > file (s)", "%16.3f", "write")
    row("floor: cat + write (s)", "%16.3f", "floor")
    row("ratio kanwand / floor", "%16.2f", "ratio")
    row("  at most 1.5", "%16s", "ratio ok")
    row("peak RSS (bytes)", "%16s", "rss")
    row("  bytes per channel", "%16s", "per channel")
    row("  bound 28 B/channel + 8 MiB", "%16s", "bound")
    row("  within bound", "%16s", "bound ok")
    printf "\n  %-36s%16d\n", ns " channels: input bytes", in_small
    printf "  %-36s%16d\n", "project bytes", out_small
    printf "  %-36s%16.6f\n", "kanwand, median of " rs " (s)", ts
    printf "  %-36s%16.6f\n", "cat input (s)", tcs
    printf "  %-36s%16.2f\n", "ratio kanwand / cat", (tcs > 0) ? ts / tcs : 0
    printf "  %-36s%16s\n", "  at most 1.2", (tcs > 0 && ts / tcs <= 1.2) ? "yes" : "NO"
}'
