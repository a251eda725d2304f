// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/taxpayer_json.h"

#include "core/number_format.h"
#include "record/record_fields.h"
#include "record/tax_file.h"
#include "transfer/code_page_text.h"
#include "transfer/json_value.h"
#include "transfer/taxpayer_keys.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>

namespace larkspan::transfer {

namespace {

using record::RecordField;
using record::TaxRecord;
using record::ValueKind;

constexpr std::string_view kMoneyPicture = "######,.##";

// Whole numbers below this are written as integers: every double there is exact.
constexpr double kExactWhole = 9007199254740992.0; // 2^53

// A single as a JSON number, the shortest decimal that reads back as the
// same single: a whole number as an integer ("300", not "300.0"; from 2^23
// on every single is one), any other as nlohmann/json writes a single
// ("123456.78", "-0.0"). A figure that is not a number or infinite has no
// JSON number: null.
Json NumberJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double shortest = 0;
    std::from_chars(buffer.data(), written.ptr, shortest);
    if (shortest == std::trunc(shortest) && std::abs(shortest) < kExactWhole &&
        !(value == 0 && std::signbit(value))) {
        return static_cast<std::int64_t>(shortest);
    }
    return value;
}

// True when the single is `value` to the bit: the form's 0 is +0, never -0.
bool Holds(float stored, float value) {
    return std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(value);
}

Json StoredNumberJson(float stored, const RecordField& key) {
    if (!std::isfinite(stored)) {
        throw ExportError("\"" + std::string(key.jsonKey) +
                          "\" holds no number a JSON file can hold (the data file is damaged)");
    }
    return NumberJson(stored);
}

// A member as the data file holds it; a choice as its word where it holds
// one of the form's own values, else as the number it holds.
Json MemberJson(const record::RecordBytes& stored, const TaxRecord& record,
                const RecordField& key) {
    switch (key.kind) {
    case ValueKind::Footage:
    case ValueKind::Amount:
    case ValueKind::Care:
        return StoredNumberJson(
            record::StoredSingle(stored, std::get<record::AmountMember>(key.member)), key);
    case ValueKind::Text:
        return JsonTextOf(record.*std::get<record::TextMember>(key.member));
    case ValueKind::Flag:
    case ValueKind::FormType:
    case ValueKind::LifePeriod:
        break;
    }
    const float choice = record::StoredSingle(stored, std::get<record::ChoiceMember>(key.member));
    if (key.kind == ValueKind::Flag && (Holds(choice, 0) || Holds(choice, 1))) {
        return choice != 0;
    }
    if (key.kind == ValueKind::FormType && (Holds(choice, 0) || Holds(choice, -1))) {
        return choice == 0 ? kScheduleC : kForm2106;
    }
    return StoredNumberJson(choice, key);
}

// A worksheet figure as the worksheet prints it (rounded to the cent once,
// by the picture of the printout), as a JSON number: 1200, 358473.62. The
// document holds singles, so the printed digits stand in it as a marked
// text, made a number when the document is written.
constexpr char kPrintedMark = '\x01';

Json PrintedJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    std::string digits;
    for (const char c : core::NumberFormat(kMoneyPicture, value)) {
        if (c != ' ' && c != ',' && c != '%') {
            digits += c;
        }
    }
    if (digits.find('.') != std::string::npos) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return std::string(1, kPrintedMark) + digits;
}

// The document as text, each marked figure written as its number.
std::string WithPrintedNumbers(std::string text) {
    const std::string mark = "\"\\u0001";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        const std::size_t end = text.find('"', at + mark.size());
        text.replace(at, end + 1 - at, text.substr(at + mark.size(), end - at - mark.size()));
    }
    return text;
}

// The figures of the worksheet: the percentage, lines 8 to 18, the
// deduction of Statement #1, the carry-forwards to 1991 and the method of
// depreciation.
Json WorksheetJson(const TaxRecord& record, const reports::DeductionFigures& f) {
    Json sheet = Json::object();
    sheet["businessPercent"] = f.BusinessPercent;
    sheet["mortgagePart"] = PrintedJson(f.MortgagePart);
    sheet["propertyTaxPart"] = PrintedJson(f.PropertyTaxPart);
    sheet["casualtyPart"] = PrintedJson(f.CasualtyPart);
    sheet["directTotal"] = PrintedJson(f.DirectTotal);
    sheet["directPart"] = PrintedJson(f.DirectPart);
    sheet["businessExpenses"] = PrintedJson(record.BusinessExpenses);
    sheet["electricPart"] = PrintedJson(f.ElectricPart);
    sheet["gasPart"] = PrintedJson(f.GasPart);
    sheet["otherUtilitiesPart"] = PrintedJson(f.OtherUtilitiesPart);
    sheet["insurancePart"] = PrintedJson(f.InsurancePart);
    sheet["maintenancePart"] = PrintedJson(f.MaintenancePart);
    sheet["rentPart"] = PrintedJson(f.RentPart);
    sheet["indirectTotal"] = PrintedJson(f.IndirectTotal);
    sheet["indirectPart"] = PrintedJson(f.IndirectPart);
    sheet["depreciationAmount"] = PrintedJson(f.DepreciationAmount);
    sheet["depreciationPart"] = PrintedJson(f.DepreciationPart);
    sheet["depreciationTotal"] = PrintedJson(f.DepreciationTotal);
    sheet["grossProfit"] = PrintedJson(record.GrossProfit);
    sheet["expensesBeforeLimit"] = PrintedJson(f.ExpensesBeforeLimit);
    sheet["limitation"] = PrintedJson(f.Limitation);
    sheet["indirectAllowed"] = PrintedJson(f.IndirectAllowed);
    sheet["remainingLimit"] = PrintedJson(f.RemainingLimit);
    sheet["depreciationAllowed"] = PrintedJson(f.DepreciationAllowed);
    sheet["incomeAfterDeductions"] = PrintedJson(f.IncomeAfterDeductions);
    sheet["deduction"] = PrintedJson(f.StatementTotal);
    sheet["indirectCarryTo1991"] = PrintedJson(f.IndirectCarryTo1991);
    sheet["depreciationCarryTo1991"] = PrintedJson(f.DepreciationCarryTo1991);
    sheet["depreciationDescription"] = JsonTextOf(f.DepreciationDescription);
    return sheet;
}

} // namespace

std::string TaxpayerJson(const record::RecordBytes& stored,
                         const reports::DeductionFigures& figures) {
    const TaxRecord record = record::UnpackTaxRecord(stored);
    Json document = Json::object();
    document[std::string(kFormatKey)] = kFormat;
    for (const RecordField& key : record::kRecordFields) {
        document[std::string(key.jsonKey)] = MemberJson(stored, record, key);
    }
    document[std::string(kWorksheetKey)] = WorksheetJson(record, figures);
    return WithPrintedNumbers(document.dump(2)) + "\n";
}

} // namespace larkspan::transfer
