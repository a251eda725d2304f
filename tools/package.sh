#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
#
# tools/package.sh dist OUT    the release tarball of HEAD, from git archive,
#                              without debian/: OUT/larkspan-VERSION.tar.gz and
#                              the same bytes as OUT/larkspan_VERSION.orig.tar.gz
# tools/package.sh deb JOBS    the source and binary packages of the working
#                              tree, its tests run, beside the tree (../)
# tools/package.sh check JOBS  the same without the tests, in a scratch folder,
#                              then the package's own tests (autopkgtest) on
#                              the installed package
#
# Both package builds start from the release tarball of a snapshot of the
# working tree (its tracked files and new ones not ignored), so that what is
# built is exactly a source package, whatever build folders the tree holds;
# lintian then checks the source and the binary (.changes) with every tag
# shown, and anything not overridden (with its reason, in debian/) fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The version of the build: project(larkspan VERSION ...) in CMakeLists.txt.
version=$(sed -nE 's/^project\(larkspan VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no project(larkspan VERSION ...) in CMakeLists.txt" >&2; exit 1; }

# The tarball of HEAD: git's own order of the files, each with the commit's
# time, and gzip without a name or time of its own, so that the same commit
# gives the same bytes.
dist() {
  local out=$1 name=larkspan-$version
  mkdir -p "$out"
  git archive --format=tar --prefix="$name/" HEAD -- . ':(exclude)debian' |
    gzip -n -9 >"$out/$name.tar.gz"
  cp "$out/$name.tar.gz" "$out/larkspan_$version.orig.tar.gz"
  echo "$out/$name.tar.gz"
}

# build FOLDER PROFILE JOBS: the packages of a snapshot of the working tree,
# in FOLDER; PROFILE "nocheck" leaves the tests out.
build() {
  local folder=$1 profile=$2 jobs=$3 snapshot=$1/snapshot
  # debian/changelog's upstream part follows the version of the build.
  local package upstream
  package=$(dpkg-parsechangelog -S Version)
  upstream=${package#*:}
  upstream=${upstream%-*}
  if [ "$upstream" != "$version" ]; then
    echo "package.sh: debian/changelog is $package; CMakeLists.txt is $version" >&2
    exit 1
  fi
  mkdir -p "$snapshot"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    xargs -0 cp -P --parents -t "$snapshot"
  # The snapshot's one commit carries the time of the newest changelog entry.
  local when
  when=@$(dpkg-parsechangelog -S Timestamp)
  (
    cd "$snapshot"
    git init -q
    git add -A
    GIT_AUTHOR_DATE=$when GIT_COMMITTER_DATE=$when \
      git -c user.name=larkspan -c user.email=larkspan@invalid commit -q -m snapshot
    tools/package.sh dist "$folder" >/dev/null
  )
  tar -xzf "$folder/larkspan_$version.orig.tar.gz" -C "$folder"
  cp -a "$snapshot/debian" "$folder/larkspan-$version/"
  rm -rf "$snapshot"
  local options=(-us -uc -j"$jobs")
  if [ "$profile" = nocheck ]; then
    options+=(-Pnocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
  fi
  (cd "$folder/larkspan-$version" && dpkg-buildpackage "${options[@]}") >"$folder/build.log" 2>&1 ||
    { tail -n 100 "$folder/build.log"; echo "package.sh: the package's build failed (its log's end above)" >&2; exit 1; }
  lint "$folder/larkspan_${package#*:}_$(dpkg --print-architecture).changes"
}

# lint CHANGES: lintian with every tag shown; any tag it shows fails, but
# these, which the package cannot avoid being made for bookworm:
# - on bookworm, the overrides of the Standards-Version and compat level
#   tags of later releases (debian/source/lintian-overrides) are unused;
# - on later releases, the Priority and Rules-Requires-Root fields are
#   "redundant", since there they are the defaults; bookworm needs them (it
#   warns without Priority, and without Rules-Requires-Root builds as
#   root), and its lintian refuses an override of a tag it does not know;
#   and so is the missing debian/upstream/metadata, whose repository and
#   bug addresses the owners have yet to give (bookworm does not ask).
lint() {
  local allowed='^I: larkspan source: unused-override '
  allowed+='(out-of-date-standards-version|package-uses-old-debhelper-compat-version)( |$)'
  allowed+='|^P: larkspan source: (redundant-priority-optional-field|redundant-rules-requires-root-no-field'
  allowed+='|upstream-metadata-file-is-missing)( |$)'
  local shown status=0
  shown=$(lintian -I --pedantic --fail-on error,warning "$1" 2>&1) || status=$?
  [ -z "$shown" ] || printf '%s\n' "$shown"
  if [ $status -ne 0 ] || printf '%s\n' "$shown" | grep -E '^[EWIPX]: ' | grep -qvE "$allowed"; then
    echo "package.sh: lintian shows tags that are neither fixed nor overridden" >&2
    exit 1
  fi
}

case "${1:-}" in
  dist)
    dist "${2:?tools/package.sh dist OUT}"
    ;;
  deb)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    build "$scratch" check "${2:-2}"
    rm -rf "$scratch/larkspan-$version" "$scratch/build.log"
    out=$(cd .. && pwd)
    for file in "$scratch"/*; do
      cp "$file" "$out/"
    done
    package=$(dpkg-parsechangelog -S Version)
    deb=$out/larkspan_${package#*:}_$(dpkg --print-architecture).deb
    echo "The package: $deb; install it (as root) with"
    echo "  apt install $deb"
    ;;
  check)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    build "$scratch" nocheck "${2:-2}"
    # The installed package's tests, on this machine (the null runner): it
    # is installed for them and removed again unless it was here before.
    was_installed=$(dpkg-query -W -f '${Status}' larkspan 2>/dev/null | grep -c 'ok installed' || true)
    package=$(dpkg-parsechangelog -S Version)
    status=0
    autopkgtest "$scratch/larkspan_${package#*:}_$(dpkg --print-architecture).changes" \
      -- null >"$scratch/autopkgtest.log" 2>&1 || status=$?
    sed -n '/@@@@@@* summary$/,$p' "$scratch/autopkgtest.log"
    if [ "$was_installed" = 0 ]; then
      dpkg --purge larkspan-dbgsym larkspan >/dev/null 2>&1 || true
    fi
    # 2: a test was skipped (none may be; each needs only the package).
    [ "$status" -eq 0 ] ||
      { tail -n 60 "$scratch/autopkgtest.log"; echo "package.sh: autopkgtest failed ($status)" >&2; exit 1; }
    echo "deb-check: the packages build, lintian shows only overridden tags, autopkgtest passes"
    ;;
  *)
    echo "usage: tools/package.sh dist OUT | deb JOBS | check JOBS" >&2
    exit 2
    ;;
esac
