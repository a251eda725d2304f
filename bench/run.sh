#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# bench/run.sh <build-dir>: runs every Google Benchmark program of bench/,
# then the whole-process terminal figures. Called by `make bench`.
set -euo pipefail

build=${1:?usage: bench/run.sh <build-dir>}
bench_dir="$build/bench"
[ -d "$bench_dir" ] || { echo "no benchmarks in $bench_dir (configure with -DLARKSPAN_BENCH=ON)" >&2; exit 1; }

status=0
for program in "$bench_dir"/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.2 || status=1
  echo
done

if [ -x "$bench_dir/terminal_figures" ]; then
  echo "== terminal figures"
  "$bench_dir/terminal_figures" "${@:2}" || status=1
else
  echo "terminal_figures was not built (needs LARKSPAN_TESTS=ON for the harness)" >&2
  status=1
fi
if [ -x "$bench_dir/summary_figures" ]; then
  echo
  echo "== summary figures"
  "$bench_dir/summary_figures" || status=1
fi
if [ -x "$bench_dir/print_figures" ]; then
  echo
  echo "== print figures"
  "$bench_dir/print_figures" || status=1
fi
exit $status
