#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A benchmark's smoke run passes only when it exits 0 and printed its figures.
#   bench/smoke_check.sh PATTERN command...   PATTERN: an extended regular
#   expression that the whole output (joined into one line) must match
set -uo pipefail
pattern=$1; shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ $status -ne 0 ]; then
  echo "smoke run failed: exit status $status"
  exit 1
fi
if ! tr '\n' ' ' <<<"$output" | grep -Eq -- "$pattern"; then
  echo "smoke run failed: its figures (/$pattern/) are missing"
  exit 1
fi
