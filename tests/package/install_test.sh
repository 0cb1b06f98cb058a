#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package that scripts/package wrote, runs the whole-program test
# against the installed program, removes the package again and checks that it
# left nothing behind: no file of its own, no trace in the desktop's indexes,
# and the user's folder as it was. Needs root (or sudo) and a build with the
# tests in build/ (scripts/test makes one).
#   tests/package/install_test.sh [PACKAGE.deb]
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

deb=${1:-$(ls "$REPO_DIR"/dist/sonalume_*.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || { echo "install_test: no package in dist/ (run scripts/package first)" >&2; exit 1; }
deb=$(readlink -f "$deb")
# An installed copy would be removed below: it must be ours to remove.
if dpkg-query -W -f='${Status}' sonalume 2>/dev/null | grep -q "ok installed"; then
  echo "install_test: sonalume is installed already; remove it first" >&2
  exit 1
fi

status=0 passed=0 failed=0
fail() { echo "FAIL: $*"; status=1; failed=$((failed + 1)); }
pass() { echo "ok: $*"; passed=$((passed + 1)); }

# The user's folder, all of it but the caches other tools keep.
user_listing() { find "$HOME" -path "$HOME/.cache" -prune -o -printf '%p %y %s %T@\n' 2>/dev/null | sort; }
before=$(user_listing)

apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@"; }
if ! apt_get install --no-install-recommends "$deb"; then
  echo "install_test: apt-get could not install $deb" >&2
  apt_get purge sonalume >/dev/null 2>&1  # whatever part of it got in
  exit 1
fi
SONALUME_PACKAGE_INSTALLED=1 ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 --no-tests=error -L package \
  && pass "the installed program's whole-program test" || fail "the installed program's whole-program test"
apt_get purge sonalume && pass "package removed" || fail "apt-get purge sonalume"

# Directories the package shares with others (hicolor, man1) may stay; its
# files and links, and its own folders, may not.
left=0
while IFS= read -r path; do
  path=${path#.}
  case $path in
    */) continue ;;
  esac
  if [ -e "$path" ] || [ -L "$path" ]; then echo "  left behind: $path"; left=1; fi
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
for folder in /usr/lib/sonalume /usr/share/doc/sonalume; do
  [ -e "$folder" ] && { echo "  left behind: $folder"; left=1; }
done
[ $left -eq 0 ] && pass "no file of the package left" || fail "files of the package left"

# The triggers indexed the package's files on install; on removal they must
# forget them again.
indexes=(/usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache)
[ -f /usr/share/icons/hicolor/icon-theme.cache ] && indexes+=(/usr/share/icons/hicolor/icon-theme.cache)
if grep -alE "sonalume|Sonalume" "${indexes[@]}" 2>/dev/null; then
  fail "the desktop's indexes still name the package"
else
  pass "the desktop's indexes forgot it"
fi

after=$(user_listing)
if [ "$after" = "$before" ]; then
  pass "the user's folder ($HOME) untouched"
else
  fail "the user's folder ($HOME) changed:"
  diff <(echo "$before") <(echo "$after") | head -n 20
fi
echo "install_test: $passed passed, $failed failed"
[ -n "${SONALUME_TEST_RESULTS:-}" ] && echo "$passed $failed 0 " >> "$SONALUME_TEST_RESULTS"
exit $status
