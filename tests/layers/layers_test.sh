#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# Runs tools/check-layers.sh with the program's own layer table on small
# trees of one include each, and checks that it passes what the table allows
# and fails, naming the file and line, on what it does not.
set -uo pipefail
source_dir=$1
check=$source_dir/tools/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# make_tree FILE HEADER: a fresh tree holding HEADER and FILE, whose second
# line includes HEADER.
make_tree() {
    rm -rf "$work/tree" && mkdir -p "$work/tree/tools"
    cp "$source_dir/tools/layers.txt" "$work/tree/tools/"
    git -C "$work/tree" init -q
    mkdir -p "$work/tree/$(dirname "$2")" "$work/tree/$(dirname "$1")"
    [ "$2" = "-" ] || echo "// header" > "$work/tree/$2"
    printf '// source\n#include "%s"\n' "$3" > "$work/tree/$1"
}

# expect pass|fail FILE HEADER [INCLUDED AS]
expect() {
    local want=$1 file=$2 header=$3 spelled=${4:-$3} output status
    make_tree "$file" "$header" "$spelled"
    output=$("$check" "$work/tree" 2>&1); status=$?
    if [ "$want" = pass ] && [ $status -ne 0 ]; then
        echo "FAIL: $file including $spelled was refused: $output"; failures=$((failures + 1))
    elif [ "$want" = fail ] && { [ $status -eq 0 ] || [[ $output != *"$file:2: "* ]]; }; then
        echo "FAIL: $file including $spelled was not refused at $file:2: $output"
        failures=$((failures + 1))
    fi
}

# Down the house, and within a room.
expect pass screen/window.cpp platform/console/console.h
expect pass state/program_state.cpp screen/video.h
expect pass entry/data_entry.cpp state/program_state.h
expect pass shell/main_menu.cpp config/configure_system.h
expect pass shell/main.cpp platform/terminal/terminal_console.h
expect pass reports/print_reports.cpp state/program_state.h
expect pass config/configure_system.cpp screen/field_editor.h
expect pass entry/percentage.cpp entry/percentage.h
expect pass tests/shell/main_menu_test.cpp shell/main_menu.h
expect pass screen/video.cpp screen/video.h video.h
# The platform's rooms in their order.
expect pass platform/files/files.cpp platform/errors/runtime_error.h
expect pass platform/printers/lpt_printer.cpp platform/files/files.h
expect pass platform/terminal/terminal_console.cpp platform/printers/printer_routing.h
expect fail platform/errors/runtime_error.cpp platform/files/files.h
expect fail platform/files/files.cpp platform/console/console.h
expect fail platform/console/cp437.cpp platform/printers/lpt_printer.h
expect fail platform/printers/lpt_printer.cpp platform/terminal/key_decoder.h
# Up the house, and across to a sibling.
expect fail screen/window.cpp state/program_state.h
expect fail core/single.cpp record/tax_record.h
expect fail record/tax_file.cpp screen/video.h
expect fail state/program_state.cpp entry/data_entry.h
expect fail entry/data_entry.cpp reports/print_reports.h
expect fail config/configure_system.cpp shell/main_menu.h
expect fail screen/window.cpp platform/terminal/terminal_console.h
# The screen-free libraries of reports, entry and config.
expect fail reports/deduction.cpp screen/video.h
expect fail reports/print_run.cpp state/program_state.h
expect fail config/settings_file.cpp state/program_state.h
expect fail config/settings_file.cpp screen/video.h
expect fail entry/entry_rules.cpp state/program_state.h
expect fail entry/form_fields.h screen/field_editor.h
expect pass entry/data_entry.cpp entry/entry_rules.h
# A header that is not there.
expect fail shell/main_menu.cpp - shell/gone.h
# A folder's internal headers.
expect pass entry/data_entry.cpp entry/internal/boxes.h
expect fail shell/main_menu.cpp entry/internal/boxes.h

# A folder the table does not know is named.
make_tree newroom/json.cpp core/single.h core/single.h
if output=$("$check" "$work/tree" 2>&1) || [[ $output != *"newroom/json.cpp: in no room"* ]]; then
    echo "FAIL: a folder with no room was taken: $output"; failures=$((failures + 1))
fi

# A table whose room names a room below its own line is refused.
make_tree core/single.cpp core/single.h core/single.h
printf 'core core/ lower\nlower lower/\n' > "$work/tree/tools/layers.txt"
if "$check" "$work/tree" >/dev/null 2>&1; then
    echo "FAIL: a table naming a room below its line was taken"; failures=$((failures + 1))
fi

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "layer check: every case as expected"
