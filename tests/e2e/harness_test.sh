#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The harness itself: a test passes only when all its checks passed, it exited
# 0 and it reached its last line. Small scripts on lib.sh, run as ctest runs
# a test, must end with the status their fault deserves.
source "$(dirname "$0")/lib.sh"

LIB=$(cd "$(dirname "$0")" && pwd)/lib.sh
# Runs a script body after sourcing lib.sh; prints its exit status.
status_of() {  # name, body
  printf 'source "%s"\n%s\n' "$LIB" "$2" > "$T/$1.sh"
  bash "$T/$1.sh" > "$T/$1.log" 2>&1
  echo $?
}
cases=(
  "all-passed|check one true
test_end|0"
  "a-check-failed|check one false
test_end|1"
  "unset-variable|check one true
echo \"\$NOT_SET\"
check two true
test_end|1"
  "early-exit-0|check one true
exit 0
test_end|1"
  "no-end-marker|check one true|1"
  "syntax-error|check one true
if then fi
test_end|1"
  "exit-status-1|check one true
test_end
false|1"
  "clean-up-runs|at_exit 'touch \"$T/cleaned\"'
test_end|0"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -d '' name body expected <<<"$entry"
  expected=${expected%$'\n'}
  got=$(status_of "$name" "$body")
  check "$name: exit status $expected (got $got)" test "$got" = "$expected"
done
check "a clean-up registered with at_exit ran" test -f "$T/cleaned"
check "an aborted script says it stopped early" grep -q "stopped before its last line" "$T/unset-variable.log"
test_end
