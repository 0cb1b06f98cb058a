#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Style checks run by ctest (label style):
#   check_style.sh format               clang-format over every C++ source
#   check_style.sh tidy BUILD_DIR       clang-tidy (.clang-tidy) over the changed sources;
#                                       SONALUME_TIDY_ALL=1 (or no git): every source of src/
# "Changed": differing from the last commit's parent, committed or not, so a
# commit is checked where it is made and CI checks the commit it runs on.
set -uo pipefail
cd "$(dirname "$0")/.."
what=${1:-}

in_git=0
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=1
# The sources under the given folders: the repository's files, or every file
# when the tree is a plain copy.
sources() {
  if [ $in_git = 1 ]; then git ls-files "$@"; else find "$@" -type f; fi \
    | grep -E '\.(cpp|h)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done
}

case $what in
format)
  command -v clang-format >/dev/null || { echo "SKIP_NO_TOOL: clang-format is not installed"; exit 77; }
  mapfile -t files < <(sources src tests tools bench)
  [ ${#files[@]} -gt 0 ] || { echo "no sources found"; exit 1; }
  clang-format --dry-run -Werror "${files[@]}" || {
    echo "clang-format would change the files above: run clang-format -i on them"; exit 1; }
  echo "clang-format: ${#files[@]} files clean"
  ;;
tidy)
  build=${2:?build folder}
  command -v clang-tidy >/dev/null || { echo "SKIP_NO_TOOL: clang-tidy is not installed"; exit 77; }
  [ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 1; }
  if [ "${SONALUME_TIDY_ALL:-0}" = 1 ] || [ $in_git = 0 ]; then
    mapfile -t files < <(sources src | grep '\.cpp$')
  else
    base=$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)
    mapfile -t files < <({ git diff --name-only "$base" -- src; git ls-files --others --exclude-standard src; } \
      | grep -E '\.cpp$' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
  fi
  if [ ${#files[@]} -eq 0 ]; then echo "clang-tidy: no changed source"; exit 0; fi
  echo "clang-tidy: ${#files[@]} files"
  printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null \
    | grep -E 'warning:|error:' | sort -u > "$build/clang-tidy.log"
  if [ -s "$build/clang-tidy.log" ]; then cat "$build/clang-tidy.log"; exit 1; fi
  echo "clang-tidy: clean"
  ;;
*) echo "usage: $0 format | tidy BUILD_DIR" >&2; exit 2 ;;
esac
