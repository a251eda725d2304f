#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# tools/check-layers.sh [ROOT]: checks every #include "..." of the sources in
# ROOT (default: this repository) against the layer table ROOT/tools/layers.txt.
# Prints one line per include the table does not allow, as FILE:LINE: ...,
# and fails if there is any.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
table=$root/tools/layers.txt
[ -f "$table" ] || { echo "$table: no layer table" >&2; exit 1; }
cd "$root"

# The sources: tracked files and new ones not yet added (but not ignored).
sources=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

# Each quoted include as FILE<TAB>LINE<TAB>HEADER.
includes=$(printf '%s\n' "$sources" | tr '\n' '\0' |
  xargs -0 -r grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- |
  sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1\t\2\t\3/' || true)

printf '%s\n' "$sources" | awk -F'\t' -v table="$table" -v includes_file=<(printf '%s\n' "$includes") '
function fail(message) { print message; failures++ }

# The room of a path: the room whose source prefix matches the most of it.
function room_of(path,    i, best, best_length) {
    best = ""; best_length = 0
    for (i = 1; i <= prefixes; i++)
        if (substr(path, 1, length(prefix[i])) == prefix[i] && length(prefix[i]) > best_length) {
            best = prefix_room[i]; best_length = length(prefix[i])
        }
    return best
}

BEGIN {
    # The table: NAME SOURCES [ROOM...]; blanks separate the columns.
    while ((getline line < table) > 0) {
        table_line++
        sub(/#.*/, "", line)
        n = split(line, field, /[ \t]+/)
        start = (field[1] == "") ? 2 : 1
        if (n < start + 1) {
            if (n >= start && field[start] != "")
                fail(table ":" table_line ": a room needs its name and its sources")
            continue
        }
        name = field[start]
        if (name in defined) { fail(table ":" table_line ": room " name " is named twice"); continue }
        defined[name] = 1
        split(field[start + 1], source, ",")
        for (s in source) {
            if (source[s] == "-") continue
            pattern = source[s]; sub(/\*$/, "", pattern)
            prefix[++prefixes] = pattern; prefix_room[prefixes] = name
        }
        # What the room may include: itself, the rooms it names and all
        # that they may include.
        below_list[name] = ""
        reach[name] = " " name " "
        for (i = start + 2; i <= n; i++) {
            below = field[i]
            if (below == "") continue
            if (below == "*") { anything[name] = 1; continue }
            if (!(below in defined) || below == name) {
                fail(table ":" table_line ": " name " may include only rooms on lines above it, not " below)
                continue
            }
            below_list[name] = below_list[name] " " below
            reach[name] = reach[name] substr(reach[below], 2)
        }
    }
    close(table)
}

# The source list: every file must live in some room.
{
    is_source[$0] = 1
    if (room_of($0) == "") fail($0 ": in no room of tools/layers.txt (add a line for its folder)")
}

END {
    while ((getline line < includes_file) > 0) {
        if (line == "") continue
        split(line, part, "\t")
        file = part[1]; at = part[2]; header = part[3]
        from = room_of(file)
        if (from == "" || (from in anything)) continue
        # Headers are named from the root; one beside the file is allowed too.
        target = header
        if (!(target in is_source)) {
            dir = file; sub(/[^\/]*$/, "", dir)
            target = dir header
        }
        if (!(target in is_source)) {
            fail(file ":" at ": includes \"" header "\", which is no header of the program")
            continue
        }
        to = room_of(target)
        if (index(reach[from], " " to " ") == 0) {
            fail(file ":" at ": includes \"" header "\" of " to ", which " from " may not include (" \
                 from (below_list[from] == "" ? " stands on nothing" : " stands on" below_list[from]) ")")
            continue
        }
        if (target ~ /\/internal\//) {
            owner = target; sub(/\/internal\/.*/, "/", owner)
            if (substr(file, 1, length(owner)) != owner)
                fail(file ":" at ": includes \"" header "\", which is internal to " owner)
        }
    }
    if (failures) { print failures " include(s) against the layers" > "/dev/stderr"; exit 1 }
    print "layers: every include goes down"
}'
