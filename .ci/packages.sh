#!/usr/bin/env bash
# Linux packages: makes the .deb and the .tar.gz from a configured build
# directory and checks them as a user would meet them: the .deb unpacked
# into an empty root converts the sample to the golden project, it holds the
# tool and the manual page, the manual page renders without a warning,
# lintian finds no error or warning, and the .tar.gz holds the same tree.
#
#   .ci/packages.sh            # BUILD_DIR (default build), already built
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${BUILD_DIR:-build}"

log() { printf '==> %s\n' "$*" >&2; }
fail() { printf 'packages: %s\n' "$*" >&2; exit 1; }

need=()
command -v lintian >/dev/null 2>&1 || need+=(lintian)
command -v groff >/dev/null 2>&1 || need+=(groff-base)
if [ "${#need[@]}" -gt 0 ]; then
  log "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update </dev/null
  apt-get install -y --no-install-recommends "${need[@]}" </dev/null
fi

work="$(mktemp -d /tmp/kanwand-packages.XXXXXX)"
trap 'rm -rf "$work"' EXIT

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $BUILD_DIR/CMakeCache.txt"
arch="$(dpkg --print-architecture)"
deb="$BUILD_DIR/kanwand_${version}_${arch}.deb"
tgz="$BUILD_DIR/kanwand-${version}-Linux.tar.gz"

log "making the packages (cpack -G \"DEB;TGZ\" in $BUILD_DIR)"
rm -f "$deb" "$tgz"
(cd "$BUILD_DIR" && cpack -G "DEB;TGZ" </dev/null)
[ -f "$deb" ] || fail "missing $deb"
[ -f "$tgz" ] || fail "missing $tgz"

log "control fields of $deb"
dpkg-deb -f "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = kanwand ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
[ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the static tool needs no Depends"
for field in Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field"
done

log "contents (dpkg-deb -c)"
dpkg-deb -c "$deb" | tee "$work/contents"
grep -q ' \./usr/bin/kanwand$' "$work/contents" || fail "usr/bin/kanwand missing"
grep -q ' \./usr/share/man/man1/kanwand\.1\.gz$' "$work/contents" || fail "manual page missing"

log "the unpacked package converts the sample"
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/run"
cp examples/probe.VIR "$work/run/"
# Started by its plain name, as the golden project's window label says.
(cd "$work/run" && PATH="$work/root/usr/bin" kanwand probe </dev/null >report)
cmp "$work/run/probe.qti" tests/golden/probe.qti || fail "project differs from tests/golden/probe.qti"
cmp "$work/run/report" tests/golden/probe.report || fail "report differs from tests/golden/probe.report"

changelog_head="$(zcat "$work/root/usr/share/doc/kanwand/changelog.gz" | head -n 1)"
[[ "$changelog_head" == "kanwand ($version) "* ]] ||
  fail "packaging/changelog starts with '$changelog_head', not version $version"

log "manual page (groff -man -ww -z)"
zcat "$work/root/usr/share/man/man1/kanwand.1.gz" >"$work/kanwand.1"
groff -man -ww -z "$work/kanwand.1" 2>"$work/groff.err" || fail "groff failed"
if [ -s "$work/groff.err" ]; then cat "$work/groff.err" >&2; fail "groff warnings"; fi
grep -q "^\.TH KANWAND 1 .*\"kanwand $version\"" "$work/kanwand.1" || fail "manual page does not carry $version"

log "lintian"
# Shown with the overridden tags and their reasons; fails on any error or
# warning that is not overridden.
lintian --allow-root -I --show-overrides "$deb" || true
lintian --allow-root --fail-on error,warning "$deb" || fail "lintian"

log "the .tar.gz holds the same tree (less the lintian notes)"
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
rm -r "$work/root/usr/share/lintian"
diff -r "$work/root/usr" "$work/tgz/kanwand-${version}-Linux" || fail "$tgz differs from $deb"

log "cmake --install puts the manual page into share/man/man1"
cmake --install "$BUILD_DIR" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/kanwand" ] || fail "install: bin/kanwand"
[ -f "$work/prefix/share/man/man1/kanwand.1.gz" ] || fail "install: share/man/man1/kanwand.1.gz"

log "packages good: $deb $tgz"
