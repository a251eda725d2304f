#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# tools/ensure-deps.sh GROUP...: makes sure the system packages of the named
# groups are here. As root it installs what is missing; otherwise it prints
# the one line that would.
#
#   run       what building and running the program needs, nothing more
#   test      run + the unit and end-to-end tests
#   bench     test + the benchmarks
#   format    the formatter and clang-tidy
#   pictures  run + the README's screen pictures
#   fuzz      run + the fuzz targets: clang and its libFuzzer
#   deb       test + the Debian package's tools and lintian
#   crash     test + strace, which places the kills of `make crash`
#
# A package goes into the one group whose targets use it.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pc() { have_cmd pkg-config && pkg-config --exists "$1" 2>/dev/null; }

group_run() {
  have_cmd cmake || need+=(cmake)
  have_cmd g++ || need+=(g++)
  have_cmd make || need+=(make)
  have_cmd pkg-config || need+=(pkgconf)
  have_pc tinfo || need+=(libncurses-dev)
  # Printing: libcups's header (the library is opened when a port prints
  # through the print system) and libharu's (opened for PDF printouts).
  [ -e /usr/include/cups/cups.h ] || need+=(libcups2-dev)
  [ -e /usr/include/hpdf.h ] || need+=(libhpdf-dev)
  # JSON for --export and --import: nlohmann/json, header only.
  [ -e /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
}

group_test() {
  group_run
  have_pc vterm || need+=(libvterm-dev)
  [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  # The printing tests: a print scheduler of their own, and poppler to read
  # PDFs back.
  [ -x /usr/sbin/cupsd ] || need+=(cups-daemon)
  have_cmd pdftotext || need+=(poppler-utils)
  # The paper of a locale: locales to compile (localedef) for the test.
  [ -e /usr/share/i18n/locales/en_US ] || need+=(locales)
  # The install test renders the manual page with man's warnings on.
  have_cmd man || need+=(man-db)
  have_cmd groff || need+=(groff-base)
  # The paper test makes a locale of its own from the locale sources.
  [ -e /usr/share/i18n/locales/en_US ] || need+=(locales)
}

group_bench() {
  group_test
  [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  # The benchmark compares start-up against dialog's.
  have_cmd dialog || need+=(dialog)
}

group_format() {
  have_cmd clang-format || need+=(clang-format)
  have_cmd clang-tidy || need+=(clang-tidy)
}

group_fuzz() {
  group_run # the program's libraries, built again by clang
  have_cmd clang++ || need+=(clang)
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null ||
    need+=(libclang-rt-dev)
}

group_deb() {
  group_test # the package's build runs the tests
  have_cmd dpkg-buildpackage || need+=(dpkg-dev)
  have_cmd dh || need+=(debhelper)
  have_cmd lintian || need+=(lintian)
  # make deb-check runs the installed package's tests.
  have_cmd autopkgtest || need+=(autopkgtest)
  # dpkg-buildpackage checks for it before it builds anything.
  dpkg-query -W -f='${Status}' build-essential 2>/dev/null | grep -q 'ok installed' ||
    need+=(build-essential)
}

group_crash() {
  group_test
  have_cmd strace || need+=(strace)
}

group_pictures() {
  group_run
  have_pc zlib || need+=(zlib1g-dev)
  # The VGA-like 8 x 16 console font the pictures are drawn in.
  [ -e /usr/share/consolefonts/Uni2-VGA16.psf.gz ] || need+=(console-setup-linux)
}

[ $# -gt 0 ] || set -- run
for group in "$@"; do
  case "$group" in
    run | test | bench | format | pictures | fuzz | deb | crash) "group_$group" ;;
    *) echo "ensure-deps.sh: unknown group $group (run, test, bench, format, pictures, fuzz, deb, crash)" >&2; exit 2 ;;
  esac
done

# Each package once, in the order first named.
declare -A seen=()
missing=()
for package in ${need[@]+"${need[@]}"}; do
  [ -n "${seen[$package]:-}" ] && continue
  seen[$package]=1
  missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
else
  # The whole list at once, and nothing it merely recommends (a print
  # scheduler's recommends alone bring avahi-daemon and cups-browsed).
  echo "Missing packages. Install them as root (or with sudo) with:" >&2
  echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
