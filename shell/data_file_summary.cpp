// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/data_file_summary.h"

#include "core/text.h"
#include "depreciation/rate_table.h"
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/folder.h"
#include "record/tax_file.h"
#include "screen/dos_services.h"
#include "shell/command_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan::shell {

namespace {

namespace errors = platform::errors;
using platform::RunTimeError;

// Lists the data files of the settings' folder and makes one summary row of each. The data path
// becomes a search pattern, the pattern a folder and a wildcard, and the names found are filtered,
// sorted and read one by one. A folder that cannot be opened or listed ends the work with a
// CommandFailure, whereas a file that raises a run-time error gets a row stating its problem and
// the listing goes on. Listing, reading and explaining a failure all go through the same
// OpenFolder.
constexpr std::string_view kExtension = ".QOV";

using core::InCapitals;

// Compares without regard to case. An empty `start` matches every text, which is the case when the
// data path adds nothing in front of the names.
bool StartsBlind(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           InCapitals(std::string(text.substr(0, start.size()))) == InCapitals(std::string(start));
}

// A name as the system spells it, made safe for a terminal and a
// spreadsheet: "!" to "~" as they are, a "\" doubled, every other byte as
// \xNN.
std::string Shown(const std::string& stored) {
    std::string shown;
    for (const char c : stored) {
        // Made unsigned before it is compared and printed: where char is signed, a byte such as
        // 0xE9 would turn negative and print as more than two hex digits.
        const auto code = static_cast<unsigned char>(c);
        // Doubling keeps the spelling unambiguous: a blank in a name comes out as \x20, while a
        // name that really holds those four characters comes out as \\x20.
        if (c == '\\') {
            shown += "\\\\";
        } else if (code > ' ' && code < 127) {
            shown += c;
        } else {
            // Room for the backslash, the x, two digits and the closing zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            shown += escaped;
        }
    }
    return shown;
}

// Why the name could not be read as a data file.
std::string Unread(const platform::OpenFolder& folder, const std::string& stored,
                   const RunTimeError& error) {
    // What the name stands for goes before the error's code, since "a folder, not a data file"
    // tells the user more than a failed read would.
    switch (folder.KindOf(stored)) {
    case platform::NameKind::Folder:
        return "a folder, not a data file";
    case platform::NameKind::NamedPipe:
        return "a named pipe, not a data file";
    case platform::NameKind::Device:
        return "a device, not a data file";
    case platform::NameKind::Socket:
        return "a socket, not a data file";
    case platform::NameKind::LinkToNothing:
        return "a symbolic link to nothing";
    case platform::NameKind::Missing:
    case platform::NameKind::RegularFile:
        break;
    }
    if (error.Code() == errors::BadFileName) {
        return "larger than a data file can be";
    }
    return platform::ErrorInWords(error); // whose link it is, where that was the reason
}

transfer::SummaryRow Failed(const std::string& file, const std::string& problem) {
    transfer::SummaryRow row;
    row.file = file;
    row.problem = problem;
    return row;
}

} // namespace

std::vector<transfer::SummaryRow> DataFileSummary(const core::Settings& settings) {
    // The folder and the start of every name in it, as the file selection
    // searches them.
    const std::string pattern = platform::HostPath(record::DataFilePrefix(settings.DataPath) + "*" +
                                                   std::string(kExtension));
    // "/tax/A*.QOV" splits into the folder "/tax", the wildcard "A*.QOV" and the start "A". A
    // slash at position 0 is a case of its own because cutting there would leave an empty path,
    // which here means that the pattern names no folder.
    const auto slash = pattern.rfind('/');
    const std::string folderPath = slash == std::string::npos ? std::string()
                                   : slash == 0               ? std::string("/")
                                                              : pattern.substr(0, slash);
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const std::string start = wildcard.substr(0, wildcard.find('*'));

    // Optional so that it can be opened inside the try block and still be there for reading the
    // files further down.
    std::optional<platform::OpenFolder> folder;
    std::vector<std::string> names;
    try {
        folder.emplace(folderPath);
        names = folder->Names();
    } catch (const RunTimeError& error) {
        // The error's own words are preferred; without them its code picks one of two plain
        // reasons.
        const std::string why = !error.Words().empty()                 ? error.Words()
                                : error.Code() == errors::PathNotFound ? "no such folder"
                                                                       : "it cannot be read";
        throw CommandFailure("cannot list the data files in \"" +
                             platform::ShownText(settings.DataPath) + "\": " + why);
    }
    std::vector<screen::SearchedName> searched = screen::SearchNames(names, wildcard);
    // The length is tested first so that start and extension cannot overlap and the subtractions
    // here and in the loop below cannot wrap: with the start "A" a name needs at least 5
    // characters.
    std::erase_if(searched, [&](const screen::SearchedName& name) {
        return name.stored.size() < start.size() + kExtension.size() ||
               !StartsBlind(name.stored, start) ||
               InCapitals(name.stored.substr(name.stored.size() - kExtension.size())) != kExtension;
    });
    // Case counts only between names equal in capitals, so "SMITH.QOV" comes just before
    // "smith.QOV" and the order does not depend on how the folder lists them.
    std::sort(searched.begin(), searched.end(), [](const auto& a, const auto& b) {
        const std::string capitalsA = InCapitals(a.stored);
        const std::string capitalsB = InCapitals(b.stored);
        return capitalsA != capitalsB ? capitalsA < capitalsB : a.stored < b.stored;
    });

    depreciation::RateTables tables; // each read once for every taxpayer
    std::vector<transfer::SummaryRow> rows;
    rows.reserve(searched.size());
    for (const screen::SearchedName& name : searched) {
        // The name between start and extension: with the start "A", "ASMITH.QOV" gives 10 - 1 - 4
        // = 5 characters, "SMITH".
        const std::string base =
            name.stored.substr(start.size(), name.stored.size() - start.size() - kExtension.size());
        // A name that fails either test is reported without being opened, and escaped by Shown
        // because it may hold any bytes.
        if (!name.shortForm || !record::IsDosFileName(base)) {
            rows.push_back(
                Failed(Shown(name.stored),
                       "badly named: the program opens only 1 to 8 of the characters ! to "
                       "~ but . \" * + , / : ; < = > ? [ \\ ] | before .QOV"));
            continue;
        }
        // The file list shows a name in capitals; names that differ only
        // in case are told apart as the system spells them.
        const std::string shown = name.sharesName ? name.stored : InCapitals(name.stored);
        transfer::SummaryRow row;
        try {
            row = transfer::SummaryRowOf(
                shown, folder->ReadFile(name.stored, record::kMostDataFileBytes), tables);
        } catch (const RunTimeError& error) {
            // Replaces the whole row, so nothing half worked out stays beside the problem.
            row = Failed(shown, Unread(*folder, name.stored, error));
        }
        if (name.sharesName) {
            const std::string shared =
                name.opened ? "shares its name with a file that differs from it only in case; "
                              "the program opens this one"
                            : "shares its name with a file that differs from it only in case; "
                              "the program opens that one, never this";
            // A row without a problem carries the shared name as a note; otherwise it is added
            // after the problem, which keeps the reason for the failure in front.
            if (row.problem.empty()) {
                transfer::AddNote(row, shared);
            } else {
                row.problem += "; " + shared;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace larkspan::shell
