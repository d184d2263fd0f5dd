#!/usr/bin/env bash
# Windows build and test run: cross-compiles with mingw-w64, runs the test
# suite under wine, headless, then makes the .zip and converts the sample
# with the kanwand.exe from it. Runs as root on Debian (installs the
# toolchain when missing); safe to run again on the same checkout.
#
#   .ci/windows.sh            # from anywhere; uses the checkout it lives in
#
# Environment: BUILD_DIR (default build-windows), BUILD_TYPE (Release),
# CTEST_TIMEOUT (whole test run, seconds, default 1800), WINEPREFIX.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${BUILD_DIR:-build-windows}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
CTEST_TIMEOUT="${CTEST_TIMEOUT:-1800}"

log() { printf '==> %s\n' "$*" >&2; }

# --- toolchain ---------------------------------------------------------------
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64)
command -v wine >/dev/null 2>&1 || need+=(wine wine64)
# Debian's wine package alone has no 64-bit loader; make sure it is there.
dpkg -s wine64 >/dev/null 2>&1 || need+=(wine64)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
# `script` gives wine a terminal for the console event test.
command -v script >/dev/null 2>&1 || need+=(bsdutils)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
if [ "${#need[@]}" -gt 0 ]; then
  log "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update </dev/null
  apt-get install -y --no-install-recommends "${need[@]}" </dev/null
fi

# --- wine, headless ----------------------------------------------------------
# Wine runs at build time too (gtest_discover_tests lists the tests through
# it), so it is prepared before the build.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${WINEPREFIX:-${HOME:-/root}/.wine}"
unset DISPLAY WAYLAND_DISPLAY

wine_started=0
stop_wine() {
  if [ "$wine_started" = 1 ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
}
trap stop_wine EXIT

# The first start creates the prefix and prints a few lines on stderr even
# with WINEDEBUG=-all; do that here so no test sees them.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating wine prefix $WINEPREFIX"
  timeout 300 wine wineboot --init </dev/null >/dev/null 2>&1 || true
  timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "could not create the wine prefix $WINEPREFIX"
    exit 1
  fi
fi
# A persistent server with its services already running: without it each
# test pays for a server start (seconds) and ctest can hang on the services.
# `wineserver -p` refuses (exit 2) while a server for this prefix runs, e.g.
# one left over from an interrupted run: replace it.
log "starting wineserver"
wineserver -k </dev/null >/dev/null 2>&1 || true
timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
wine_started=1
wineserver -p </dev/null >/dev/null 2>&1
timeout 300 wine wineboot </dev/null >/dev/null 2>&1

# --- configure and build -----------------------------------------------------
log "configuring $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE="$BUILD_TYPE" </dev/null
log "building"
cmake --build "$BUILD_DIR" </dev/null

# --- tests -------------------------------------------------------------------
log "running tests"
status=0
timeout "$CTEST_TIMEOUT" ctest --test-dir "$BUILD_DIR" --output-on-failure \
  --no-tests=error --timeout 300 </dev/null || status=$?
if [ "$status" = 124 ]; then
  log "test run exceeded ${CTEST_TIMEOUT}s"
fi

# Wine gives a program a console that carries Ctrl-C only inside a terminal:
# the interruption test once more, in a pseudo-terminal made by `script`.
log "console event test in a pseudo-terminal"
console_status=0
KANWAND_CONSOLE_REQUIRED=1 timeout 600 script -qec \
  "wine '$BUILD_DIR/tests/kanwand_console_tests.exe' --gtest_color=no" /dev/null \
  </dev/null >"$BUILD_DIR/console_tests.log" 2>&1 || console_status=$?
if [ "$console_status" != 0 ]; then
  log "console event test failed ($console_status); its output (terminal codes removed):"
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$BUILD_DIR/console_tests.log" >&2
  [ "$status" != 0 ] || status=$console_status
fi
[ "$status" = 0 ] || exit "$status"

# --- package -----------------------------------------------------------------
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"
zip="$BUILD_DIR/kanwand-${version}-win64.zip"
log "making $zip"
rm -f "$zip"
(cd "$BUILD_DIR" && cpack -G ZIP </dev/null)

unpacked="$(mktemp -d /tmp/kanwand-zip.XXXXXX)"
trap 'rm -rf "$unpacked"; stop_wine' EXIT
(cd "$unpacked" && cmake -E tar xf "$ROOT/$zip")
log "contents of $zip"
(cd "$unpacked" && find . -type f | sort)
for file in kanwand.exe README.md LICENSE.txt; do
  if [ ! -f "$unpacked/kanwand-${version}-win64/$file" ]; then
    log "$zip: $file missing"
    exit 1
  fi
done

log "the kanwand.exe from the zip converts the sample"
# Started through cmd by its plain name, as from a Windows prompt, so that
# the window label is "kanwand" as in the golden project.
folder="$unpacked/kanwand-${version}-win64"
cp examples/probe.VIR "$folder/"
(cd "$folder" && timeout 120 wine cmd /c kanwand probe.VIR </dev/null >/dev/null)
if ! cmp "$folder/probe.qti" tests/golden/probe.qti; then
  log "project from the zip's kanwand.exe differs from tests/golden/probe.qti"
  exit 1
fi
log "zip good: $zip"
