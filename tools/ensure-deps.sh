#!/usr/bin/env bash
# Makes sure the system packages the build needs are here. As root it
# installs what is missing; otherwise it prints the one line that would.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pc() { pkg-config --exists "$1" 2>/dev/null; }

have_cmd cmake || need+=(cmake)
have_cmd g++ || need+=(g++)
have_cmd make || need+=(make)
have_cmd pkg-config || need+=(pkg-config)
if have_cmd pkg-config; then
  have_pc ncursesw || need+=(libncurses-dev)
  have_pc vterm || need+=(libvterm-dev)
else
  need+=(libncurses-dev libvterm-dev)
fi
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# The benchmark compares start-up against dialog's.
have_cmd dialog || need+=(dialog)
have_cmd clang-format || need+=(clang-format)
have_cmd clang-tidy || need+=(clang-tidy)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${need[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${need[@]}" >/dev/null; }
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${need[*]}" >&2
  exit 1
fi
