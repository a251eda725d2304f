#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# Runs every fuzz target for a while:  fuzz/run.sh BUILD_DIR SECONDS
# Each target keeps its corpus in BUILD_DIR/corpus/<target> (seeded the
# first time from data/ and fuzz/seeds/, growing run by run) and writes an
# input that breaks it to BUILD_DIR/artifacts/. Prints the executions of each
# target; fails when any target found something.
set -euo pipefail

# Absolute paths: the rate-table target works in a folder of its own.
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)

# Where each reader's first inputs come from: what ships in data/, and
# hand-made cases beside this script.
seeds() {
  case $1 in
    tax_file) echo "$root"/fuzz/seeds/tax_file/* ;;
    settings_file) echo "$root"/data/QOV90.CFG ;;
    rate_table) echo "$root"/data/*.TBL ;;
    key_decoder) echo "$root"/fuzz/seeds/key_decoder/* ;;
    help_file) echo "$root"/data/QOVE90.HLP ;;
    printer_routing) echo "$root"/fuzz/seeds/printer_routing/* ;;
    taxpayer_json) echo "$root"/tests/transfer/golden/*.json ;;
  esac
}

failed=0
mkdir -p "$build/artifacts"
for target in tax_file settings_file rate_table help_file key_decoder printer_routing taxpayer_json; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  for seed in $(seeds "$target"); do
    case $target in
      # A rate table's input starts with the byte that chooses its rows.
      rate_table) rows=$(grep -o '[0-9.]\+' "$seed" | wc -l)
                  rows=$((rows / 12))
                  out="$corpus/seed-$(basename "$seed")"
                  [ -e "$out" ] || { printf "\\$(printf '%03o' $((rows - 1)))" >"$out"; cat "$seed" >>"$out"; } ;;
      *) [ -e "$corpus/seed-$(basename "$seed")" ] || cp "$seed" "$corpus/seed-$(basename "$seed")" ;;
    esac
  done
  log="$build/fuzz-$target.log"
  if "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: $runs executions in $seconds s, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "fuzz $target: FAILED, see $log and $build/artifacts/" >&2
    tail -n 30 "$log" >&2
    failed=1
  fi
done
exit $failed
