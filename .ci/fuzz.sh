#!/usr/bin/env bash
# CI: builds the libFuzzer targets with clang and runs each for a while on a
# copy of its seed corpus. Fails on any finding; prints the executions each
# target reached.
#
#   FUZZ_SECONDS  run time per target (default 60)
#   FUZZ_JOBS     parallel fuzzing processes per target (default 1)
#   FUZZ_TARGETS  the targets to run, separated by blanks (default all)
#   FUZZ_SEEDS    further folders of real files, separated by blanks: every
#                 file in them seeds the target input, a .VIR file also
#                 convert and count_threads
#   FUZZ_BUILD    the build folder (default build-fuzz)
#
# Findings (crash-, leak-, timeout-, oom- files) are kept in
# <build>/findings/<target>/; the working corpus is thrown away, so the
# checkout stays as it was.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

log() { printf '==> %s\n' "$*" >&2; }

seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"
build="${FUZZ_BUILD:-build-fuzz}"
targets=(convert names vamas scienta_ses specs_xy phi_multipak igor input count_threads)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
fi
read -r -a seeds <<<"${FUZZ_SEEDS:-}"

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v clang++ >/dev/null 2>&1 || need+=(clang)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ "${#need[@]}" -gt 0 ]; then
  log "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update </dev/null
  apt-get install -y --no-install-recommends "${need[@]}" </dev/null
fi

log "configure and build the fuzz targets (clang)"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKANWAND_FUZZ=ON -DKANWAND_TESTS=OFF -DKANWAND_TOOLS=OFF
cmake --build "$build" --target "${targets[@]/%/_fuzzer}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$PWD/$build/findings"
rm -rf "$findings"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
         -print_final_stats=1)
[ "$jobs" -gt 1 ] && options+=(-jobs="$jobs" -workers="$jobs")

failed=()
declare -A executions
for t in "${targets[@]}"; do
  fuzzer="$PWD/$build/fuzz/${t}_fuzzer"
  corpus="$work/$t/corpus"
  artifacts="$work/$t/artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$t"/* "$corpus"/
  # The real files of the tests seed the target of their format as well.
  case "$t" in
    vamas) cp tests/formats/vamas/*.vms tests/formats/vamas/*.npl "$corpus"/ ;;
    scienta_ses) cp tests/formats/scienta_txt/*.txt "$corpus"/ ;;
    specs_xy) cp tests/formats/specs_xy/*.xy "$corpus"/ ;;
    phi_multipak) cp tests/formats/phi_spe/*.spe tests/formats/phi_spe/*.SPE \
                     tests/formats/phi_spe/*.pro "$corpus"/ ;;
    igor) cp tests/formats/igor/*.ibw tests/formats/scienta_ibw/*.ibw \
             tests/formats/scienta_pxt/*.pxt "$corpus"/ ;;
    # Files of every kind, named after their folder, as names repeat.
    input) for f in examples/*.VIR fuzz/corpus/*/* tests/formats/*/*; do
             case "$f" in *.md|*.cpp|*.h|fuzz/corpus/names/*) continue ;; esac
             d="${f%/*}"
             cp "$f" "$corpus/${d##*/}_${f##*/}"
           done ;;
    count_threads) cp examples/*.VIR "$corpus"/
                   for f in fuzz/corpus/convert/*; do cp "$f" "$corpus/convert_${f##*/}"; done ;;
  esac
  for folder in "${seeds[@]}"; do
    while IFS= read -r -d '' f; do
      d="${f%/*}"
      case "$t:$f" in
        *.md) ;;
        input:*|convert:*.[Vv][Ii][Rr]|count_threads:*.[Vv][Ii][Rr]) cp "$f" "$corpus/seed_${d##*/}_${f##*/}" ;;
      esac
    done < <(find "$folder" -type f -print0)
  done

  log "fuzzing $t for ${seconds} s"
  status=0
  # libFuzzer writes its fuzz-N.log files into the current directory when
  # it runs jobs.
  (cd "$work/$t" && "$fuzzer" "${options[@]}" -artifact_prefix="$artifacts/" \
      "$corpus" >"$work/$t/log" 2>&1) || status=$?
  cat "$work/$t"/fuzz-*.log >>"$work/$t/log" 2>/dev/null || true

  # With jobs, every process prints its own final stats.
  executions[$t]="$(awk -F: '/^stat::number_of_executed_units:/ { n += $NF } END { print n + 0 }' \
      "$work/$t/log")"

  found="$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
      -o -name 'oom-*' \) | wc -l)"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    log "$t: exit status $status, $found finding(s)"
    tail -n 80 "$work/$t/log" >&2
    mkdir -p "$findings/$t"
    cp "$artifacts"/* "$work/$t/log" "$findings/$t/" 2>/dev/null || true
    failed+=("$t")
  fi
done

for t in "${targets[@]}"; do
  printf '%s_fuzzer: %s executions in %s s\n' "$t" "${executions[$t]}" "$seconds"
done
if [ "${#failed[@]}" -gt 0 ]; then
  log "findings in: ${failed[*]} (kept in $findings)"
  exit 1
fi
log "no findings"
