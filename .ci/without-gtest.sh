#!/usr/bin/env bash
# The tool builds on a machine without GoogleTest, and the README's test
# command then fails instead of passing on no test. GoogleTest is made
# really absent, not just switched off: in a private mount namespace an
# empty folder is bind-mounted over its headers, its sources and its CMake
# package files, then a fresh build directory is configured and built.
#
#   .ci/without-gtest.sh       # BUILD_DIR (default build-nogtest), as root
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${BUILD_DIR:-build-nogtest}"

log() { printf '==> %s\n' "$*" >&2; }
fail() { printf 'without-gtest: %s\n' "$*" >&2; exit 1; }

# GoogleTest's folders, from its Debian packages; one inside another is
# hidden with it.
hide=()
while read -r dir; do
  if [ "${#hide[@]}" -gt 0 ] && [[ "$dir" == "${hide[-1]}"/* ]]; then continue; fi
  hide+=("$dir")
done < <(dpkg -L libgtest-dev googletest 2>/dev/null |
  grep -E '/include/(gtest|gmock)$|/src/googletest$|/cmake/(GTest|GMock)$' | sort -u)
for kind in /include/gtest /src/googletest /cmake/GTest; do
  printf '%s\n' "${hide[@]}" | grep -q "$kind\$" ||
    fail "no GoogleTest folder *$kind installed: nothing to hide"
done

if [ "${1:-}" != --inside ]; then
  log "hiding: ${hide[*]}"
  exec unshare -m bash "$0" --inside
fi

# --- inside the private mount namespace --------------------------------------
work="$(mktemp -d /tmp/kanwand-nogtest.XXXXXX)"
trap 'rm -rf "$work"' EXIT
empty="$work/empty"
mkdir "$empty"
for dir in "${hide[@]}"; do
  mount --bind "$empty" "$dir"
done
[ ! -e /usr/include/gtest/gtest.h ] || fail "gtest.h still visible"

log "configuring $BUILD_DIR without GoogleTest"
rm -rf "$BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja </dev/null 2>&1 | tee "$work/configure.log"
grep -q 'GoogleTest not found' "$work/configure.log" || fail "no message about the missing tests"
log "building"
cmake --build "$BUILD_DIR" </dev/null

log "the tool converts the sample"
cp examples/probe.VIR "$work/"
(cd "$work" && PATH="$ROOT/$BUILD_DIR" kanwand probe </dev/null >/dev/null)
cmp "$work/probe.qti" tests/golden/probe.qti || fail "project differs from tests/golden/probe.qti"

log "the README's test command fails with no tests"
# Its output stays in a file: this run's closing lines are not a test result.
if ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error </dev/null >"$work/ctest.log" 2>&1; then
  cat "$work/ctest.log" >&2
  fail "ctest --no-tests=error passed without tests"
fi
grep -q 'No tests were found' "$work/ctest.log" || { cat "$work/ctest.log" >&2; fail "ctest failed for another reason"; }
log "without GoogleTest: the tool builds, the test command fails as it should"
