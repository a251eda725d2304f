#include "screen/dos_services.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"

#include <cstddef>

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

char Capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string InCapitals(std::string text) {
    for (char& c : text) {
        c = Capital(c);
    }
    return text;
}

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

// True when `stored` is the one of the names that differ from it only in
// case that its name in capitals opens (the data file name's rule), so that
// each file is found once, and the one found is the one a chosen name opens.
bool OpenedByItsName(const std::string& directory, const std::string& stored) {
    const std::string capitals = InCapitals(stored);
    if (capitals == stored) {
        return true;
    }
    const std::string prefix =
        directory.empty() || directory.back() == '/' ? directory : directory + "/";
    try {
        return platform::CaseBlindName(prefix + capitals) == prefix + stored;
    } catch (const platform::RunTimeError&) {
        return true; // a name that cannot be looked at is not hidden for it
    }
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

int FileExists(const std::string& path) {
    // The whole path is used, however long: cutting it short could name
    // another file. A zero byte would end it early just the same.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return 0;
    }
    return platform::NameExists(platform::HostPath(path)) ? -1 : 0;
}

int DirectorySearch::FindFirst(const std::string& pattern, int attribute) {
    reader_.Close();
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
    const auto opened = reader_.Open(directory);
    directory_ = directory;
    if (opened != platform::DirectoryStatus::Ok) {
        return DosResultFor(opened);
    }
    nameTemplate_ = NameTemplate(wildcard);
    attribute_ = attribute;
    if (nameTemplate_.empty()) {
        reader_.Close();
        return dos::FileNotFound;
    }
    return Advance(dos::FileNotFound);
}

int DirectorySearch::FindNext() {
    foundName_.clear();
    foundAttribute_ = 0;
    return Advance(dos::NoMoreFiles);
}

int DirectorySearch::Advance(int endResult) {
    platform::DirectoryEntry entry;
    for (;;) {
        const auto status = reader_.Next(entry);
        if (status == platform::DirectoryStatus::End) {
            return endResult;
        }
        if (status != platform::DirectoryStatus::Ok) {
            reader_.Close();
            return DosResultFor(status);
        }
        const bool wanted =
            entry.kind == platform::EntryKind::File ||
            (entry.kind == platform::EntryKind::Directory && (attribute_ & dos::DirectoryBit) != 0);
        if (!wanted) {
            continue;
        }
        const std::string shortForm = ShortForm(entry.name);
        if (shortForm.empty() || !Matches(nameTemplate_, shortForm) ||
            !OpenedByItsName(directory_, entry.name)) {
            continue;
        }
        foundName_ = InCapitals(entry.name);
        foundAttribute_ = entry.kind == platform::EntryKind::Directory ? dos::DirectoryBit : 0;
        return dos::Found;
    }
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

int PrinterReady(platform::Console& console, int port) {
    if (port < 1 || port > 3) {
        return 0;
    }
    return console.PrinterReady(port) ? -1 : 0;
}

} // namespace larkspan::screen
