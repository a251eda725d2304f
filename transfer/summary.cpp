// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/summary.h"

#include "core/number_format.h"
#include "core/text.h"
#include "platform/console/cp437.h"
#include "platform/errors/runtime_error.h"
#include "record/tax_file.h"
#include "reports/deduction.h"

#include <algorithm>
#include <array>

namespace larkspan::transfer {

namespace {

namespace errors = platform::errors;

// Money as the worksheet prints it.
constexpr std::string_view kMoney = "######,.##";

// Money and percentages go to the right, so that figures with two decimals line up at the point;
// texts go to the left.
enum class Align { Left, Right };

struct Column {
    std::string_view title;
    Align align;
};

// The order here is the order in which Cells fills a row, and the count sizes each row of cells,
// so a column is added or moved in both places. The titles stay ASCII, because SummaryTable
// measures them in bytes.
constexpr std::array<Column, 7> kColumns = {{
    {"File", Align::Left},
    {"Name", Align::Left},
    {"SSN", Align::Left},
    {"Percent", Align::Right},
    {"Line 18", Align::Right},
    {"Indirect to 1991", Align::Right},
    {"Depreciation to 1991", Align::Right},
}};
// Heads the last CSV column, which carries a row's note when it has no problem. The table prints
// both without a title.
constexpr std::string_view kProblemTitle = "Problem";
constexpr std::string_view kGap = "  ";

// First name, initial and last name as one line, in UTF-8 from the code
// page as the screen shows it (so that no byte of a damaged file can act
// on a terminal).
std::string FullName(const record::TaxRecord& r) {
    std::string name;
    // A blank part adds neither text nor space: "JOHN", a blank initial and "TAXPAYER" give "JOHN
    // TAXPAYER".
    for (const std::string* part : {&r.FirstName, &r.MiddleInitial, &r.LastName}) {
        const std::string text(core::Trimmed(*part));
        if (!text.empty()) {
            name += (name.empty() ? "" : " ") + platform::Utf8FromCp437(text);
        }
    }
    return name;
}

// The number as the form shows it, ddd-dd-dddd.
std::string SsnText(const std::string& ssn) {
    if (core::Trimmed(ssn).empty()) {
        return {};
    }
    return platform::Utf8FromCp437(core::SsnText(ssn));
}

// Why a data file cannot be read, as the command line says it.
std::string Unreadable(const platform::RunTimeError& error) {
    if (error.Code() == errors::InputPastEnd) {
        return "damaged: shorter than one record";
    }
    return platform::ErrorInWords(error);
}

// Trimmed, so that in the table Padded alone sets the alignment and a CSV cell holds no blanks
// around its number.
std::string Printed(float value) {
    return std::string(core::Trimmed(core::NumberFormat(kMoney, value)));
}

// The money as printed without its thousands separators, for a spreadsheet.
std::string PlainMoney(float value) {
    std::string text;
    for (const char c : Printed(value)) {
        // "1,234.50" becomes "1234.50". The '%' goes too: in BASIC's PRINT USING it stands before
        // a number too wide for its mask, and with it a spreadsheet would not read the cell as the
        // amount.
        if (c != ',' && c != '%') {
            text += c;
        }
    }
    return text;
}

// The cells of a row; a row with a problem has its file alone.
std::array<std::string, kColumns.size()> Cells(const SummaryRow& row, std::string (*money)(float)) {
    // The other six cells stay empty, so the zeros a SummaryRow starts with are not shown as
    // worked-out figures.
    if (!row.problem.empty()) {
        return {row.file};
    }
    return {row.file,
            row.name,
            row.ssn,
            std::to_string(row.percent),
            money(row.line18),
            money(row.indirectCarry),
            money(row.depreciationCarry)};
}

// Characters on the terminal: every character of the code page takes one cell.
std::size_t DisplayWidth(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // A UTF-8 continuation byte has the bits 10xxxxxx and is not counted: "é", the bytes C3
        // A9, counts once, for C3.
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

std::string Padded(const std::string& text, std::size_t width, Align align) {
    // The width is unsigned, so min keeps the difference from wrapping when the text is wider than
    // its column; such a text gets no blanks and is not cut.
    const std::string blanks(width - std::min(width, DisplayWidth(text)), ' ');
    return align == Align::Left ? text + blanks : blanks + text;
}

// A field without a comma, quote or line end passes unchanged. Otherwise inner quotes are doubled:
// A "B" becomes "A ""B""".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// A text cell that a spreadsheet would run as a formula is kept a text.
std::string NoFormula(const std::string& text) {
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        return "'" + text;
    }
    return text;
}

} // namespace

// A platform::RunTimeError from reading or figuring ends as the row's problem, so one bad file
// still gives a row; other exceptions pass to the caller.
SummaryRow SummaryRowOf(const std::string& file, std::string_view content,
                        depreciation::RateTables& tables) {
    SummaryRow row;
    row.file = file;
    if (content.empty()) {
        row.problem = "empty: no record";
        return row;
    }
    record::TaxRecord record;
    try {
        record = record::TaxRecordFromFileBytes(content);
    } catch (const platform::RunTimeError& error) {
        row.problem = Unreadable(error);
        return row;
    }
    // Asked of the bytes, not of the record, because loading has already replaced such an amount
    // by 0.
    if (record::HoldsNonFiniteNumber(content)) {
        AddNote(row,
                "damaged: a number in it is NaN or infinite, figured as loaded (an amount as 0)");
    }
    if (record.HomeArea == 0) {
        AddNote(row, "a home of 0 square feet: no part of it is the office's");
    }
    row.name = FullName(record);
    row.ssn = SsnText(record.Ssn);
    try {
        // The figures and the choice of rate table both use the normalised copy; the name and
        // number above come from the record as loaded.
        const record::TaxRecord figured = reports::NormalisedForReports(record);
        const reports::DeductionFigures figures =
            reports::ComputeDeduction(figured, reports::DeductionRateTable(figured, tables));
        // Copied only once the whole computation has returned, so an error leaves the row's
        // figures at 0.
        row.percent = figures.BusinessPercent;
        row.line18 = figures.IncomeAfterDeductions;
        row.indirectCarry = figures.IndirectCarryTo1991;
        row.depreciationCarry = figures.DepreciationCarryTo1991;
    } catch (const platform::RunTimeError& error) {
        // The one file the figures read is a rate table.
        row.problem = "the depreciation rate table its home needs (a *.TBL file): " +
                      platform::ErrorInWords(error);
        // A note tells of a file that was figured, which this one was not. Clearing it leaves the
        // row with a problem or a note, not both.
        row.note.clear();
    }
    return row;
}

// Notes are joined by "; ", so a file with a damaged number and a home of no area shows both.
void AddNote(SummaryRow& row, const std::string& note) {
    row.note += (row.note.empty() ? "" : "; ") + note;
}

// Goes through the rows twice: the widths must be final before the first line is padded, the
// header included.
std::string SummaryTable(const std::vector<SummaryRow>& rows) {
    std::array<std::size_t, kColumns.size()> widths{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        widths.at(c) = kColumns.at(c).title.size();
    }
    for (const SummaryRow& row : rows) {
        // A row with a problem widens the file column alone, its other cells being empty. Problems
        // and notes are not measured, since nothing is aligned after them.
        const auto cells = Cells(row, Printed);
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            widths.at(c) = std::max(widths.at(c), DisplayWidth(cells.at(c)));
        }
    }
    // Writes the first `count` cells, with the gap between them but not after the last.
    auto line = [&](const std::array<std::string, kColumns.size()>& cells, std::size_t count) {
        std::string text;
        for (std::size_t c = 0; c < count; ++c) {
            text += (c == 0 ? "" : std::string(kGap)) +
                    Padded(cells.at(c), widths.at(c), kColumns.at(c).align);
        }
        return text;
    };
    std::array<std::string, kColumns.size()> titles;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        titles.at(c) = kColumns.at(c).title;
    }
    std::string text = line(titles, kColumns.size()) + "\n";
    for (const SummaryRow& row : rows) {
        if (row.problem.empty()) {
            std::string figures = line(Cells(row, Printed), kColumns.size());
            if (!row.note.empty()) {
                figures += std::string(kGap) + row.note;
            }
            text += figures + "\n";
        } else {
            // One cell only: the file is padded to its column, so the problem starts where the
            // names do.
            text += line(Cells(row, Printed), 1) + std::string(kGap) + row.problem + "\n";
        }
    }
    return text;
}

std::string SummaryCsv(const std::vector<SummaryRow>& rows) {
    auto line = [](const std::array<std::string, kColumns.size()>& cells,
                   const std::string& problem) {
        std::string text;
        for (const std::string& cell : cells) {
            text += CsvField(cell) + ",";
        }
        // Each cell above ends in a comma and this field closes the line, so every line has eight
        // fields, even where the last is empty.
        return text + CsvField(problem) + "\r\n";
    };
    // Only the texts: a negative figure is a number.
    auto texts = [](SummaryRow row) {
        // Works on a copy, so the caller's rows stay as they were. The mark goes on before
        // CsvField quotes, so it lands inside the quotes: =A,B becomes "'=A,B". An empty problem
        // stays empty, which Cells and the choice of the last column rely on.
        for (std::string* text : {&row.file, &row.name, &row.ssn, &row.problem, &row.note}) {
            *text = NoFormula(*text);
        }
        return row;
    };
    std::array<std::string, kColumns.size()> titles;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        titles.at(c) = kColumns.at(c).title;
    }
    std::string text = line(titles, std::string(kProblemTitle));
    for (const SummaryRow& given : rows) {
        const SummaryRow row = texts(given);
        // A problem goes before a note when a row holds both.
        text += line(Cells(row, PlainMoney), row.problem.empty() ? row.note : row.problem);
    }
    return text;
}

} // namespace larkspan::transfer
