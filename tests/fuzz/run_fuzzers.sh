#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets when needed and runs each in turn for a bounded
# time, starting from the checked-in corpus. New inputs go to a scratch
# corpus and crashes, hangs and leaks to a findings folder, both in the work
# folder; a line per target sums up the run.
#
# usage: tests/fuzz/run_fuzzers.sh [SECONDS] [TARGET...]
#   SECONDS  per target (default 60)
#   TARGET   settings language theme color version package (default: all)
# environment:
#   SONALUME_FUZZ_BUILD_DIR  build folder (default: build-fuzz in the repository)
#   SONALUME_FUZZ_WORK       work folder (default: fuzz-work in the build folder)
#   SONALUME_FUZZ_JOBS       build jobs (default 2)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
FUZZ_DIR=$REPO_DIR/tests/fuzz
BUILD=${SONALUME_FUZZ_BUILD_DIR:-$REPO_DIR/build-fuzz}
WORK=${SONALUME_FUZZ_WORK:-$BUILD/fuzz-work}
ALL_TARGETS=(settings language theme color version package)

seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]] || { echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2; }
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")
for t in "${targets[@]}"; do
  [[ " ${ALL_TARGETS[*]} " == *" $t "* ]] || { echo "unknown target: $t (one of: ${ALL_TARGETS[*]})" >&2; exit 2; }
done

install_packages "${BUILD_PACKAGES[@]}" qt6-qpa-plugins libgtest-dev libgmock-dev "${FUZZ_PACKAGES[@]}"
if ! grep -q '^SONALUME_FUZZ:BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$REPO_DIR" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DSONALUME_FUZZ=ON -DSONALUME_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" --target "${targets[@]/#/fuzz_}" -- -j"${SONALUME_FUZZ_JOBS:-2}" >/dev/null

export QT_QPA_PLATFORM=offscreen
use_sanitizer_options

# Crash, hang, leak and out-of-memory inputs that libFuzzer kept.
count_findings() {
  find "$1" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l
}

status=0
for t in "${targets[@]}"; do
  scratch=$WORK/corpus/$t
  findings=$WORK/findings/$t
  log=$WORK/logs/$t.log
  mkdir -p "$scratch" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "$FUZZ_DIR/$t.dict" ] && options+=(-dict="$FUZZ_DIR/$t.dict")
  before=$(count_findings "$findings")
  # libFuzzer stops at the first finding and exits non-zero; the summary says so.
  nice -n 10 "$BUILD/tests/fuzz/fuzz_$t" "${options[@]}" "$scratch" "$FUZZ_DIR/corpus/$t" >"$log" 2>&1 || true

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(( $(count_findings "$findings") - before ))
  printf '%-9s runs %-10s cov %-6s ft %-6s scratch corpus %-6s crashes %s  (log %s)\n' "$t" "${runs:-?}" \
         "${cov:-?}" "${ft:-?}" "$(find "$scratch" -type f | wc -l)" "$found" "$log"
  [ "$found" -eq 0 ] || status=1
done
exit $status
