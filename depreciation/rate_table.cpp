// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/rate_table.h"

#include "core/single.h"
#include "depreciation/service_date.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace larkspan::depreciation {
using core::ToSingle;

namespace {

using platform::RunTimeError;
namespace errors = platform::errors;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool EndsItem(char c) {
    return c == ',' || IsBlank(c);
}

// A whole item must be plain decimal notation: optional sign, digits with at
// most one decimal point, at least one digit.
bool IsDecimal(std::string_view item) {
    std::size_t pos = 0;
    if (pos < item.size() && (item[pos] == '+' || item[pos] == '-')) {
        ++pos;
    }
    bool digits = false;
    bool point = false;
    for (; pos < item.size(); ++pos) {
        if (std::isdigit(static_cast<unsigned char>(item[pos]))) {
            digits = true;
        } else if (item[pos] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Reads the item at `pos` and moves past it and past the one comma that may
// follow it (after blanks).
float NextNumber(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    if (pos == text.size()) {
        throw RunTimeError(errors::InputPastEnd);
    }
    const std::size_t start = pos;
    while (pos < text.size() && !EndsItem(text[pos])) {
        ++pos;
    }
    std::string_view item = text.substr(start, pos - start);
    // An empty item (two commas in a row) or any other text is refused:
    // read as 0 it would silently take the place of a percentage.
    if (!IsDecimal(item)) {
        throw RunTimeError(errors::TypeMismatch);
    }
    if (item.front() == '+') {
        item.remove_prefix(1);
    }
    float value = 0;
    auto [end, error] =
        std::from_chars(item.data(), item.data() + item.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != item.data() + item.size()) {
        // Beyond the range of a single: no percentage a table can hold.
        throw RunTimeError(errors::TypeMismatch);
    }
    std::size_t after = pos;
    while (after < text.size() && IsBlank(text[after])) {
        ++after;
    }
    if (after < text.size() && text[after] == ',') {
        pos = after + 1;
    }
    return value;
}

} // namespace

void ReadRateTable(core::DepreciationTable& table, std::string_view text, int rows) {
    if (rows < 1 || rows > kMostTableRows) {
        throw RunTimeError(errors::InternalError);
    }
    // A DOS end-of-file mark ends the text, as it did for the old runtime.
    if (auto mark = text.find('\x1a'); mark != std::string_view::npos) {
        text = text.substr(0, mark);
    }
    std::array<std::array<float, core::DepreciationTable::kColumns>, core::DepreciationTable::kRows>
        loaded{};
    std::size_t pos = 0;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column < core::DepreciationTable::kColumns; ++column) {
            loaded[row][column] = NextNumber(text, pos);
        }
    }
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column < core::DepreciationTable::kColumns; ++column) {
            table.cells[row][column] = loaded[row][column];
        }
    }
}

void LoadRateTable(core::DepreciationTable& table, const std::string& fileName, int rows) {
    ReadRateTable(table, platform::ReadRegularFile(fileName, kMostTableBytes), rows);
}

float RateAt(const core::DepreciationTable& table, double recoveryYear, double month, int rows) {
    // Row 0 and column 0 are never loaded: they hold no percentage, like any
    // place outside the current table.
    if (std::floor(recoveryYear) != recoveryYear || std::floor(month) != month) {
        return 0;
    }
    if (recoveryYear < 1 || recoveryYear > rows || recoveryYear >= core::DepreciationTable::kRows ||
        month < 1 || month >= core::DepreciationTable::kColumns) {
        return 0;
    }
    return table.cells[static_cast<std::size_t>(recoveryYear)][static_cast<std::size_t>(month)];
}

const core::DepreciationTable& RateTables::Table(const std::string& fileName, int rows) {
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const KeptTable& k) {
        return k.fileName == fileName && k.rows == rows;
    });
    if (kept == kept_.end()) {
        KeptTable loaded{fileName, rows, 0, {}};
        try {
            LoadRateTable(loaded.table, fileName, rows);
        } catch (const RunTimeError& error) {
            loaded.error = error.Code();
        }
        kept = kept_.insert(kept_.end(), std::move(loaded));
    }
    if (kept->error != 0) {
        throw RunTimeError(kept->error);
    }
    return kept->table;
}

const core::DepreciationTable* RateTables::Kept(std::string_view fileName) const {
    for (const KeptTable& kept : kept_) {
        if (kept.fileName == fileName && kept.error == 0) {
            return &kept.table;
        }
    }
    return nullptr;
}

float TableDepreciation(const core::DepreciationTable& table, const record::TaxRecord& record,
                        int rows) {
    const ServiceDate date = ReadServiceDate(record.InServiceDate);
    const float percent = RateAt(table, RecoveryYear(date), date.Month, rows);
    if (percent == 0) {
        return 0;
    }
    return ToSingle(static_cast<double>(percent) * record.CostBasis / 100);
}

} // namespace larkspan::depreciation
