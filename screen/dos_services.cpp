// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/dos_services.h"

#include "core/text.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"

#include <cstddef>
#include <unordered_map>

namespace larkspan::screen {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

// One part of a wildcard pattern as an FCB held it: "*" becomes "?" up to
// the part's end, the rest is blank padded. False when the part is longer
// than any name's part can be, so that it can match nothing.
bool PartTemplate(std::string_view part, std::size_t width, std::string& out) {
    std::string result;
    for (char c : part) {
        if (c == '*') {
            result.resize(width, '?');
            break;
        }
        result.push_back(c);
    }
    if (result.size() > width) {
        return false;
    }
    result.resize(width, ' ');
    out += result;
    return true;
}

// The 11-character template of a wildcard name, or empty when it matches nothing.
std::string NameTemplate(std::string_view wildcard) {
    const auto dot = wildcard.find('.');
    const std::string_view name = wildcard.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : wildcard.substr(dot + 1);
    std::string result;
    if (wildcard.empty() || !PartTemplate(name, kNameLength, result) ||
        !PartTemplate(extension, kExtensionLength, result)) {
        return {};
    }
    return result;
}

using core::Capital;
using core::InCapitals;

bool NameCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 33 && code <= 126 && c != '\\';
}

// The stored name in the 11-character form of the template, or empty when it
// is no 8.3 name.
std::string ShortForm(std::string_view stored) {
    if (stored.empty() || stored.size() > kNameLength + 1 + kExtensionLength) {
        return {};
    }
    const auto dot = stored.find('.');
    const std::string_view name = stored.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : stored.substr(dot + 1);
    if (name.empty() || name.size() > kNameLength || extension.size() > kExtensionLength ||
        (dot != std::string_view::npos && extension.empty()) ||
        extension.find('.') != std::string_view::npos) {
        return {};
    }
    for (char c : stored) {
        if (c != '.' && !NameCharacter(c)) {
            return {};
        }
    }
    std::string result(name);
    result.resize(kNameLength, ' ');
    result += extension;
    result.resize(kNameLength + kExtensionLength, ' ');
    return result;
}

// Letters match whatever their case, as on DOS.
bool Matches(const std::string& nameTemplate, const std::string& shortForm) {
    for (std::size_t i = 0; i < nameTemplate.size(); ++i) {
        if (nameTemplate[i] != '?' && Capital(nameTemplate[i]) != Capital(shortForm[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

int DosResultFor(platform::DirectoryStatus status) {
    using platform::DirectoryStatus;
    switch (status) {
    case DirectoryStatus::Ok:
        return dos::Found;
    case DirectoryStatus::End:
        return dos::NoMoreFiles;
    case DirectoryStatus::PathNotFound:
        return dos::PathNotFound;
    case DirectoryStatus::AccessDenied:
        return dos::AccessDenied;
    case DirectoryStatus::DeviceNotReady:
        return dos::DriveNotReady;
    case DirectoryStatus::OtherFailure:
        break;
    }
    return dos::GeneralFailure;
}

bool FileExists(const std::string& path) {
    // The whole path is used, however long: cutting it short could name
    // another file. A zero byte would end it early just the same.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    return platform::NameExists(platform::HostPath(path));
}

std::vector<SearchedName> SearchNames(const std::vector<std::string>& names,
                                      std::string_view wildcard) {
    // The names that differ only in case, by their capitals: whether the
    // capitals themselves are there, else the first in byte order (the one
    // a chosen name opens, see record::DataFileName).
    struct CaseGroup {
        std::size_t count = 0;
        bool capitals = false;
        std::string least;
    };
    std::unordered_map<std::string, CaseGroup> groups;
    for (const std::string& name : names) {
        CaseGroup& group = groups[InCapitals(name)];
        ++group.count;
        group.capitals = group.capitals || InCapitals(name) == name;
        if (group.least.empty() || name < group.least) {
            group.least = name;
        }
    }
    const std::string nameTemplate = NameTemplate(wildcard);
    std::vector<SearchedName> searched;
    searched.reserve(names.size());
    for (const std::string& name : names) {
        const std::string capitals = InCapitals(name);
        const CaseGroup& group = groups.at(capitals);
        const std::string shortForm = ShortForm(name);
        searched.push_back({.stored = name,
                            .shortForm = !nameTemplate.empty() && !shortForm.empty() &&
                                         Matches(nameTemplate, shortForm),
                            .opened = capitals == name || (!group.capitals && group.least == name),
                            .sharesName = group.count > 1});
    }
    return searched;
}

int DirectorySearch::FindFirst(const std::string& pattern, int attribute) {
    matches_.clear();
    next_ = 0;
    foundName_.clear();
    foundAttribute_ = 0;
    if (pattern.empty()) {
        return dos::PathNotFound;
    }
    const std::string path = platform::HostPath(pattern);
    const auto slash = path.rfind('/');
    std::string directory;
    std::string wildcard = path;
    if (slash != std::string::npos) {
        directory = slash == 0 ? std::string("/") : path.substr(0, slash);
        wildcard = path.substr(slash + 1);
    }
    platform::DirectoryReader reader;
    const auto opened = reader.Open(directory);
    if (opened != platform::DirectoryStatus::Ok) {
        return DosResultFor(opened);
    }
    if (NameTemplate(wildcard).empty()) {
        return dos::FileNotFound;
    }
    // Every name, to know which of those that differ only in case is found;
    // the kind of each, to know which are wanted.
    std::vector<std::string> names;
    std::vector<platform::EntryKind> kinds;
    platform::DirectoryEntry entry;
    for (;;) {
        const auto status = reader.Next(entry);
        if (status == platform::DirectoryStatus::End) {
            break;
        }
        if (status != platform::DirectoryStatus::Ok) {
            return DosResultFor(status);
        }
        names.push_back(entry.name);
        kinds.push_back(entry.kind);
    }
    const std::vector<SearchedName> searched = SearchNames(names, wildcard);
    for (std::size_t i = 0; i < searched.size(); ++i) {
        const bool wanted =
            kinds[i] == platform::EntryKind::File ||
            (kinds[i] == platform::EntryKind::Directory && (attribute & dos::DirectoryBit) != 0);
        if (wanted && searched[i].Found()) {
            matches_.push_back({InCapitals(names[i]), kinds[i] == platform::EntryKind::Directory
                                                          ? dos::DirectoryBit
                                                          : 0});
        }
    }
    return FindNext() == dos::Found ? dos::Found : dos::FileNotFound;
}

int DirectorySearch::FindNext() {
    foundName_.clear();
    foundAttribute_ = 0;
    if (next_ >= matches_.size()) {
        return dos::NoMoreFiles;
    }
    foundName_ = matches_[next_].name;
    foundAttribute_ = matches_[next_].attribute;
    ++next_;
    return dos::Found;
}

std::string ProgramPath() {
    // As the system spells it: DOS gave the path in capitals, but here names
    // differ by case, and a capitalised path could name no file at all.
    return platform::ExecutablePath();
}

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    const bool hasDrive =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const auto separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        if (hasDrive) {
            parts.drive = std::string(path.substr(0, 1));
            parts.name = std::string(path.substr(2));
        } else {
            parts.name = std::string(path);
        }
        return parts;
    }
    parts.name = std::string(path.substr(separator + 1));
    const std::size_t start = hasDrive ? 2 : 0;
    if (separator <= start) {
        // The file is in the root: the directory is the root's separator.
        parts.directory = std::string(path.substr(separator, 1));
    } else {
        parts.directory = std::string(path.substr(start, separator - start));
    }
    if (hasDrive) {
        parts.drive = std::string(path.substr(0, 1));
    }
    return parts;
}

} // namespace larkspan::screen
