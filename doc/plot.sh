#!/usr/bin/env bash
# Draws a project file written by kanwand: counts, smooth, the scaled
# Shirley background and oU over the energy axis, as a PNG picture. The
# columns are taken from the project's own table by their names.
#
#   doc/plot.sh                          # converts examples/probe.VIR with
#                                        # build/kanwand, draws doc/probe.png
#   doc/plot.sh PROJECT.qti OUTPUT.png   # any project file
#
# Needs gnuplot (Debian: gnuplot-nox).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

work="$(mktemp -d /tmp/kanwand-plot.XXXXXX)"
trap 'rm -rf "$work"' EXIT

if [ "$#" = 0 ]; then
  tool="$ROOT/build/kanwand"
  [ -x "$tool" ] || { echo "plot.sh: build the tool first (build/kanwand)" >&2; exit 1; }
  cp "$ROOT/examples/probe.VIR" "$work/"
  (cd "$work" && "$tool" probe.VIR >/dev/null)
  project="$work/probe.qti"
  output="$ROOT/doc/probe.png"
  title="examples/probe.VIR"
elif [ "$#" = 2 ]; then
  project="$1"
  output="$2"
  title="$(basename "$1")"
else
  echo "usage: doc/plot.sh [PROJECT.qti OUTPUT.png]" >&2
  exit 2
fi

# The table as tab-separated columns under a line of their names: the
# project's header line without the [X]/[Y] roles, then the rows of <data>.
awk '
  { sub(/\r$/, "") }
  /^header\t/ { sub(/^header/, "row"); gsub(/\[[XY]\]/, ""); sub(/\t$/, ""); print }
  /^<\/data>$/ { data = 0 }
  data { print }
  /^<data>$/ { data = 1 }
' "$project" >"$work/table.tsv"

gnuplot <<EOF
set terminal pngcairo size 900,560 font "sans,12"
set output "$output"
set datafile separator "\t"
set key top right
set title "$title"
set xlabel "eV"
set ylabel "counts"
set grid
plot "$work/table.tsv" using "eV":"counts" with points pointtype 7 pointsize 0.4 lc rgb "#888888" title columnheader, \
     "" using "eV":"smooth" with lines linewidth 2 lc rgb "#1f77b4" title columnheader, \
     "" using "eV":"Shirley" with lines linewidth 2 lc rgb "#d62728" title columnheader, \
     "" using "eV":"oU" with lines linewidth 2 lc rgb "#2ca02c" title columnheader
EOF
echo "wrote $output"
