#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# tools/install.sh install BUILD PREFIX   (DESTDIR from the environment)
# tools/install.sh uninstall BUILD
#
# `make install` and `make uninstall`. The install is CMake's, of the build
# folder BUILD; this keeps a record of it, in LARKSPAN_RECORD_DIR (else
# BUILD): install_record.txt, each file the installs wrote with its
# checksum, and install_folders.txt, the folders they made. An uninstall
# removes only those: a file changed since (the settings, where the
# installed folder is also the user's own, as with PREFIX=~/.local) is
# kept, and so is a folder that still holds anything.
set -euo pipefail

usage="usage: tools/install.sh install BUILD PREFIX | uninstall BUILD"
action=${1:?$usage}
build=${2:?$usage}
records=${LARKSPAN_RECORD_DIR:-$build}
record="$records/install_record.txt"
folders="$records/install_folders.txt"
destdir=${DESTDIR:-}

# The user's own folder, as the program finds it.
own_folder() {
  local data=${XDG_DATA_HOME:-}
  [ "${data#/}" != "$data" ] || data=${HOME:-}/.local/share
  echo "$data/larkspan"
}

# The folders on the way to FILE that are not there yet, the outermost first.
missing_folders() {
  local folder missing=()
  folder=$(dirname -- "$1")
  while [ ! -d "$folder" ]; do
    missing=("$folder" "${missing[@]}")
    folder=$(dirname -- "$folder")
  done
  printf '%s\n' ${missing[@]+"${missing[@]}"}
}

install_program() {
  local prefix=${1:?install needs the PREFIX}
  local stage list made file
  stage=$(mktemp -d)
  list=$(mktemp)
  made=$(mktemp)
  trap 'rm -rf -- "$stage" "$list" "$made"' RETURN
  # What goes where, learnt from the same install into a scratch folder.
  DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  (cd "$stage" && find . -type f -printf '/%P\n') >"$list"
  while IFS= read -r file; do
    missing_folders "$destdir$file" >>"$made"
  done <"$list"
  # The installed share/larkspan may be the user's own folder: made by the
  # install, it is made as the program makes it, for its owner only.
  local data
  data=$(realpath -m -- "$destdir$prefix/share/larkspan")
  if [ -z "$destdir" ] && [ "$data" = "$(realpath -m -- "$(own_folder)")" ] && [ ! -e "$data" ]; then
    mkdir -p -- "$(dirname -- "$data")"
    mkdir -m 0700 -- "$data"
  fi
  cmake --install "$build" --prefix "$prefix" --strip |
    sed -n 's/^-- Kept: /Kept (changed since it was installed): /p'
  # The record: each file this install wrote (the same bytes as in the
  # scratch folder; a kept settings file is not), beside the lines of
  # earlier installs for files it did not write again.
  mkdir -p -- "$records"
  touch -- "$record" "$folders"
  local new line sum file
  new=$(mktemp)
  # The staged copies are summed in one run; a file in place that is the
  # same as its staged copy gets that sum (a kept settings file differs).
  (cd "$stage" && sed 's|^/||' "$list" | tr '\n' '\0' | xargs -0 -r sha256sum --) >"$new.sums"
  while IFS= read -r line; do
    sum=${line%%  *}
    file=/${line#*  }
    if [ -f "$destdir$file" ] && cmp -s -- "$stage$file" "$destdir$file"; then
      echo "$sum  $destdir$file"
    fi
  done <"$new.sums" >"$new"
  rm -f -- "$new.sums"
  # "SUM  PATH": an earlier line stays unless this install wrote its PATH.
  awk 'NR == FNR { seen[substr($0, 67)] = 1; print; next } !(substr($0, 67) in seen)' \
    "$new" "$record" >"$new.all"
  mv -- "$new.all" "$record"
  rm -f -- "$new"
  sort -u -o "$folders" -- "$made" "$folders"
  echo "Installed under $destdir$prefix (the list: $record)"
}

uninstall_program() {
  [ -f "$record" ] || { echo "nothing installed from $build/ (no $record)" >&2; exit 1; }
  local sum file
  while IFS= read -r line; do
    sum=${line%%  *}
    file=${line#*  }
    [ -e "$file" ] || continue
    if [ "$(sha256sum -- "$file" | cut -d' ' -f1)" = "$sum" ]; then
      rm -f -- "$file"
    else
      echo "Kept (changed since it was installed): $file"
    fi
  done <"$record"
  # The folders the installs made, the innermost first, where they are empty.
  if [ -f "$folders" ]; then
    sort -r -- "$folders" | while IFS= read -r folder; do
      rmdir -- "$folder" 2>/dev/null || true
    done
  fi
  rm -f -- "$record" "$folders"
  echo "Removed what the installs from $build/ put there"
}

case "$action" in
  install) install_program "${3:-}" ;;
  uninstall) uninstall_program ;;
  *) echo "tools/install.sh: unknown action $action (install, uninstall)" >&2; exit 2 ;;
esac
