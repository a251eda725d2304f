// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/paper.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/printers/internal/words.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace larkspan::platform {

namespace {

using words::SameLetters;
using words::Trim;

struct PaperNames {
    Paper paper;
    std::string_view shortName;
    std::string_view mediaName; // the PWG self-describing name
    PaperSize size;
    // As the C library's locales give it, in millimetres.
    int localeWidth;
    int localeHeight;
};

constexpr std::array<PaperNames, 3> kPapers{{
    {Paper::Letter, "letter", "na_letter_8.5x11in", {612, 792}, 216, 279},
    {Paper::Legal, "legal", "na_legal_8.5x14in", {612, 1008}, 216, 356},
    // 210 x 297 mm: the points are the millimetres times 72 / 25.4.
    {Paper::A4, "a4", "iso_a4_210x297mm", {595.2756, 841.8898}, 210, 297},
}};

const PaperNames& NamesOf(Paper paper) {
    for (const PaperNames& names : kPapers) {
        if (names.paper == paper) {
            return names;
        }
    }
    return kPapers[0];
}

// The first word of the paper file that is not a comment, as libpaper reads it.
std::optional<Paper> PaperOfFile(const std::string& path) {
    constexpr std::size_t kLongestPaperFile = 4096;
    std::string text;
    try {
        text = ReadRegularFile(path, kLongestPaperFile);
    } catch (const RunTimeError&) {
        return std::nullopt; // no such file, or none to use: it says nothing
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.front() != '#') {
            return PaperNamed(line.substr(0, line.find_first_of(" \t")));
        }
    }
    return std::nullopt;
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The paper of the locale that LC_PAPER takes from the environment.
std::optional<Paper> PaperOfLocale() {
    const char* name = Variable("LC_ALL");
    if (name == nullptr) {
        name = Variable("LC_PAPER");
    }
    if (name == nullptr) {
        name = Variable("LANG");
    }
    const std::string_view locale = name != nullptr ? name : "";
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
        return std::nullopt;
    }
    locale_t paper = newlocale(LC_PAPER_MASK, name, nullptr);
    if (paper == nullptr) {
        return std::nullopt;
    }
    // The C library hands these numbers over in the place of a text.
    const auto millimetres = [paper](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, paper)));
    };
    const int width = millimetres(_NL_PAPER_WIDTH);
    const int height = millimetres(_NL_PAPER_HEIGHT);
    freelocale(paper);
    for (const PaperNames& names : kPapers) {
        if (names.localeWidth == width && names.localeHeight == height) {
            return names.paper;
        }
    }
    return std::nullopt;
}

} // namespace

PaperSize SizeOf(Paper paper) {
    return NamesOf(paper).size;
}

std::optional<Paper> PaperNamed(std::string_view name) {
    for (const PaperNames& names : kPapers) {
        if (SameLetters(name, names.shortName) || SameLetters(name, names.mediaName)) {
            return names.paper;
        }
    }
    return std::nullopt;
}

std::string_view MediaName(Paper paper) {
    return NamesOf(paper).mediaName;
}

Paper SystemPaper() {
    if (const char* size = Variable("PAPERSIZE")) {
        if (std::optional<Paper> paper = PaperNamed(Trim(size))) {
            return *paper;
        }
    }
    const char* file = Variable("PAPERCONF");
    if (std::optional<Paper> paper = PaperOfFile(file != nullptr ? file : "/etc/papersize")) {
        return *paper;
    }
    return PaperOfLocale().value_or(Paper::Letter);
}

} // namespace larkspan::platform
