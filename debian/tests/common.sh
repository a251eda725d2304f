# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# A home and a data folder of the test's own, under $AUTOPKGTEST_TMP, and
# the test's folder as the current one (it holds no QOV90.CFG, so the
# program works in its own folder under XDG_DATA_HOME, as for a user).
set -eu
: "${AUTOPKGTEST_TMP:?}"
export HOME="$AUTOPKGTEST_TMP/home" XDG_DATA_HOME="$AUTOPKGTEST_TMP/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"
sources=$(pwd)
cd "$AUTOPKGTEST_TMP"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The worked example of the tree's own tests: John Q. Taxpayer.
example=$sources/tests/transfer/golden/worked_example.json
