#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# Runs clang-tidy on every source file of the project that the build in
# $1 compiles (its compile_commands.json), JOBS (by default one per core)
# at once; fails on any finding.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 1; }
sed -n 's/^  "file": "\(.*\)"$/\1/p' "$build/compile_commands.json" |
  grep "^$root/" | grep -v "^$root/$build/" | sort -u |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null |
  tee "$build/tidy.log"
if grep -qE '(warning|error):' "$build/tidy.log"; then
  echo "clang-tidy found the above" >&2
  exit 1
fi
echo "clang-tidy: no findings"
