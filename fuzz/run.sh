#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# Runs every fuzz target for a while:  fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# The targets run side by side, at most JOBS of them at once (by default
# one per core). Each target keeps its corpus in BUILD_DIR/corpus/<target>
# (seeded the first time from data/ and fuzz/seeds/, growing run by run)
# and writes an input that breaks it to BUILD_DIR/artifacts/. Prints the
# executions of each target, in a fixed order once all have ended; fails
# when any target found something.
set -euo pipefail

# Absolute paths: the rate-table target works in a folder of its own.
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
jobs=${3:-$(nproc 2>/dev/null || echo 2)}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(tax_file settings_file rate_table help_file key_decoder printer_routing taxpayer_json)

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

# The corpus of a target, seeded the first time.
seed_corpus() {
  local target=$1 corpus="$build/corpus/$1" seed rows out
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
}

# One target's run: its log is BUILD_DIR/fuzz-<target>.log, its exit
# status BUILD_DIR/fuzz-<target>.status.
fuzz() {
  local status=0
  "$build/fuzz_$1" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$1-" "$build/corpus/$1" >"$build/fuzz-$1.log" 2>&1 ||
    status=$?
  echo "$status" >"$build/fuzz-$1.status"
}

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  rm -f "$build/fuzz-$target.status"
  seed_corpus "$target"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log="$build/fuzz-$target.log"
  if [ "$(cat "$build/fuzz-$target.status" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: $runs executions in $seconds s, corpus $(ls "$build/corpus/$target" | wc -l) inputs"
  else
    echo "fuzz $target: FAILED, see $log and $build/artifacts/" >&2
    tail -n 30 "$log" >&2
    failed=1
  fi
done
exit $failed
