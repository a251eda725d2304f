#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
#
# tools/license-headers.sh [--fix] [ROOT]: every file of ROOT (default: this
# repository; tracked files and new ones not ignored) that has a comment
# syntax starts with the license and copyright lines:
#
#     // SPDX-License-Identifier: MIT
#     // Copyright 2026 The Larkspan 1990 Authors
#
# in its own comment syntax, after a "#!" line or a manual page's
# preprocessor line. Without --fix it names each file that lacks them and
# fails; with --fix it adds what is missing. The files the program reads or
# compares byte for byte (rate tables, settings, help, golden files, data
# files, pictures, fuzz seeds) are never touched: only the kinds of file
# named below are looked at, and debian/copyright covers the rest.
set -euo pipefail

fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
root=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)}
cd "$root"

readonly license='SPDX-License-Identifier: MIT'
readonly copyright='Copyright 2026 The Larkspan 1990 Authors'

# comment_of PATH: the comment leader of the file's syntax, or nothing for a
# file that is not one of ours to mark.
comment_of() {
  case "$1" in
    data/* | fuzz/seeds/* | dist/pictures/* | */golden/* | debian/changelog | debian/copyright | \
      debian/control | debian/source/format) return ;;
    *.cpp | *.h) echo '//' ;;
    *.1) echo '.\"' ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | Makefile | *.desktop | \
      .gitignore | .clang-format | .clang-tidy | */.clang-tidy | tools/layers.txt | debian/rules | \
      debian/*.lintian-overrides | debian/source/lintian-overrides | debian/source/options | \
      debian/tests/control | debian/watch | debian/*.install | debian/*.links | debian/*.docs) echo '#' ;;
    *)
      # A script without an extension (.ci/run, debian/tests/*).
      if [ "$(head -c 2 -- "$1")" = '#!' ]; then echo '#'; fi
      ;;
  esac
}

# The lines before which nothing may stand: a "#!" line, or the manual
# page's line naming its preprocessors.
keeps_first_line() {
  local first
  first=$(head -n 1 -- "$1")
  [[ $first == '#!'* || $first == "'\\\""* ]]
}

# has_header PATH LEADER: the two lines stand at the head of the file.
has_header() {
  local skip=0
  keeps_first_line "$1" && skip=1
  local head
  head=$(tail -n +$((skip + 1)) -- "$1" | head -n 2)
  [ "$head" = "$2 $license"$'\n'"$2 $copyright" ]
}

# add_header PATH LEADER: puts the two lines at the head, keeping a license
# line that is already there.
add_header() {
  local file=$1 leader=$2 skip=0 tmp
  keeps_first_line "$file" && skip=1
  tmp=$(mktemp)
  {
    head -n $skip -- "$file"
    printf '%s %s\n%s %s\n' "$leader" "$license" "$leader" "$copyright"
    tail -n +$((skip + 1)) -- "$file" |
      awk -v l="$leader $license" -v c="$leader $copyright" \
        'NR <= 2 && ($0 == l || $0 == c) { next } { print }'
  } >"$tmp"
  # The file keeps its mode (a script stays executable).
  cat "$tmp" >"$file"
  rm -f "$tmp"
}

missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  leader=$(comment_of "$file")
  [ -n "$leader" ] || continue
  has_header "$file" "$leader" && continue
  if $fix; then
    add_header "$file" "$leader"
    echo "license-headers: added to $file"
  else
    echo "$file: no license and copyright lines at its head" >&2
    missing=$((missing + 1))
  fi
done < <(git ls-files -z --cached --others --exclude-standard)

if [ $missing -gt 0 ]; then
  echo "license-headers: $missing files without them; tools/license-headers.sh --fix adds them" >&2
  exit 1
fi
