// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "tests/support/pdf_text.h"

#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace larkspan::testing {

namespace {

// Runs a poppler tool on the PDF (`command`, the PDF's path, `after`); what
// it wrote to standard output.
std::string Poppler(const std::string& pdf, const std::string& command,
                    const std::string& after = {}) {
    // The directory lasts until this function returns, by which time ReadBytes has copied the
    // output into the result; its destructor then removes both files.
    const TempDir dir;
    WriteBytes(dir.File("in.pdf"), pdf);
    // The shell splits `command` and `after` into words, so each can carry several options, while
    // the quotes keep a path with blanks whole. pdftotext needs "-" as `after` to write to
    // standard output.
    const std::string line = command + " '" + dir.File("in.pdf") + "' " + after + " > '" +
                             dir.File("out") + "' 2>/dev/null";
    // The tool's own message goes to /dev/null, so the exception carries the command line instead.
    if (std::system(line.c_str()) != 0) {
        throw std::runtime_error("failed: " + line);
    }
    return ReadBytes(dir.File("out"));
}

// Only lines without a character go; a line of blanks stays. Read pages and laid-out sheets both
// pass through here, so their blank ends cannot make them differ.
void DropBlankEnd(PageText& page) {
    while (!page.empty() && page.back().empty()) {
        page.pop_back();
    }
}

} // namespace

// The text of a word as pdftotext -bbox writes it, in HTML.
std::string Unescaped(std::string text) {
    // "&amp;" has to come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand
    // first would turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string_view(entity).size(), character);
        }
    }
    return text;
}

std::vector<PageText> PdfPageTexts(const std::string& pdf, platform::Paper paper) {
    // In points, 72 to the inch: 7.2 is a tenth of an inch and 12 a sixth.
    constexpr double kColumnWidth = 7.2;
    constexpr double kLineHeight = 12;
    constexpr double kPageWidth = kColumnWidth * platform::kSheetColumns;
    constexpr double kPageHeight = kLineHeight * platform::kSheetLines;
    const platform::PaperSize size = platform::SizeOf(paper);
    // The margins that centre the grid: 576 points of columns on paper 612 points wide leave 18 on
    // the left.
    const double left = (size.width - kPageWidth) / 2;
    const double top = (size.height - kPageHeight) / 2;
    const std::string html = Poppler(pdf, "pdftotext -q -bbox", "-");
    // A page tag matches without filling a group; a word fills three. Matches come in the order of
    // the output, so a word belongs to the page added last.
    const std::regex item(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<PageText> pages;
    for (auto found = std::sregex_iterator(html.begin(), html.end(), item);
         found != std::sregex_iterator(); ++found) {
        const std::smatch& match = *found;
        if (!match[1].matched) {
            pages.emplace_back();
            continue;
        }
        // Rounding absorbs small offsets: with left at 18, an xMin of 89.9 gives 9.99 and so
        // column 10. The lower bound keeps a negative number from becoming a huge index.
        const auto column = static_cast<std::size_t>(
            std::max(0L, std::lround((std::stod(match[1]) - left) / kColumnWidth)));
        // The top of a word's box may lie anywhere within its line, so this rounds down: 2.2 lines
        // below the top is index 2.
        const auto line = static_cast<std::size_t>(
            std::max(0.0, std::floor((std::stod(match[2]) - top) / kLineHeight)));
        PageText& page = pages.back();
        // Lines skipped on the way stay empty strings, which keeps blank lines in place.
        if (page.size() <= line) {
            page.resize(line + 1);
        }
        std::string& text = page[line];
        const std::string word = Unescaped(match[3]);
        // Blanks fill the gap before the word. One byte counts as one column, which holds for
        // ASCII.
        if (text.size() < column + word.size()) {
            text.resize(column + word.size(), ' ');
        }
        text.replace(column, word.size(), word);
    }
    for (PageText& page : pages) {
        DropBlankEnd(page);
    }
    return pages;
}

std::string PdfInfo(const std::string& pdf) {
    return Poppler(pdf, "pdfinfo");
}

std::vector<PageText> SheetTexts(const std::vector<platform::PrintedSheet>& sheets) {
    std::vector<PageText> pages;
    for (const platform::PrintedSheet& sheet : sheets) {
        pages.push_back(sheet);
        DropBlankEnd(pages.back());
    }
    return pages;
}

::testing::AssertionResult SamePages(const std::vector<PageText>& actual,
                                     const std::vector<PageText>& expected) {
    // Shared pages are compared before the page counts, so a differing line is reported even when
    // the counts differ too.
    for (std::size_t page = 0; page < std::min(actual.size(), expected.size()); ++page) {
        const PageText& got = actual[page];
        const PageText& want = expected[page];
        // Running to the longer page makes a missing line show as "(none)", distinct from an empty
        // one.
        for (std::size_t line = 0; line < std::max(got.size(), want.size()); ++line) {
            const std::string gotLine = line < got.size() ? got[line] : "(none)";
            const std::string wantLine = line < want.size() ? want[line] : "(none)";
            if (gotLine != wantLine) {
                return ::testing::AssertionFailure() << "page " << page + 1 << ", line " << line + 1
                                                     << " of the text:\n  read  \"" << gotLine
                                                     << "\"\n  wanted \"" << wantLine << "\"";
            }
        }
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " pages read, " << expected.size() << " wanted";
    }
    return ::testing::AssertionSuccess();
}

} // namespace larkspan::testing
