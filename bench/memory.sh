#!/usr/bin/env bash
# Peak memory of kanwand converting a measurement file of N channels.
#
#   bench/memory.sh [N]        (default 10000000)
#
# Prints the maximum resident set size from GNU time (/usr/bin/time -v,
# Debian package `time`), the bytes per channel and the bound of 28 bytes
# per channel plus 8 MiB; exits 1 when the peak is over the bound, 2 on
# usage errors and 3 when kanwand cannot be run or fails.
#
# The tool is build/kanwand (built in Release when missing); set KANWAND to
# check another binary.  The input is made once by bench/make_vir.py and kept
# in bench/work/ (not tracked).

set -euo pipefail

usage() {
    echo "usage: bench/memory.sh [N]" >&2
    exit 2
}

[ $# -le 1 ] || usage
channels=${1:-10000000}
[[ "$channels" =~ ^[1-9][0-9]*$ ]] || usage

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work="$here/work"
mkdir -p "$work"

[ -x /usr/bin/time ] || { echo "GNU time missing (apt-get install time)" >&2; exit 3; }

tool=${KANWAND:-"$root/build/kanwand"}
if [ -z "${KANWAND:-}" ] && [ ! -x "$tool" ]; then
    echo "building kanwand (Release) ..." >&2
    (cd "$root" && cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2 && cmake --build build >&2) || exit 3
fi
[ -x "$tool" ] || { echo "no executable kanwand at $tool" >&2; exit 3; }

input="$work/n$channels.VIR"
if [ ! -s "$input" ] || [ "$here/make_vir.py" -nt "$input" ]; then
    echo "making $input ..." >&2
    python3 "$here/make_vir.py" "$channels" "$input.part"
    mv "$input.part" "$input"
fi
output="${input%???}qti"
rm -f "$output"

report="$work/time-v.txt"
status=0
/usr/bin/time -v -o "$report" "$tool" "$input" >/dev/null || status=$?
if [ "$status" != 0 ] || [ ! -s "$output" ]; then
    echo "kanwand failed on $input (exit status $status)" >&2
    exit 3
fi
rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$report")
rm -f "$report"
[ -n "$rss_kb" ] || { echo "no maximum resident set size in the GNU time report" >&2; exit 3; }

rss=$((rss_kb * 1024))
bound=$((28 * channels + 8 * 1048576))
awk -v n="$channels" -v rss="$rss" -v bound="$bound" 'BEGIN {
    printf "channels            %12d\n", n
    printf "maxrss (bytes)      %12d\n", rss
    printf "bytes per channel   %12.2f\n", rss / n
    printf "bound 28*N + 8 MiB  %12d\n", bound
}'
if [ "$rss" -le "$bound" ]; then
    echo "within bound        yes"
else
    echo "within bound        NO, over by $((rss - bound)) bytes"
    exit 1
fi
