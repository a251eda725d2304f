#include "transfer/taxpayer_json.h"

#include "transfer/code_page_text.h"
#include "transfer/json_value.h"
#include "transfer/taxpayer_keys.h"

#include <array>
#include <charconv>
#include <cmath>
#include <variant>

namespace larkspan::transfer {

namespace {

using record::TaxRecord;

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

Json MemberJson(const TaxRecord& record, const TaxpayerKey& key) {
    switch (key.kind) {
    case KeyKind::Footage:
    case KeyKind::Amount:
    case KeyKind::Care: {
        const float value = record.*std::get<entry::AmountMember>(key.member);
        if (!std::isfinite(value)) {
            throw ExportError("\"" + std::string(key.name) +
                              "\" holds no number a JSON file can hold (the data file is damaged)");
        }
        return NumberJson(value);
    }
    case KeyKind::Text:
        return JsonTextOf(record.*std::get<entry::TextMember>(key.member));
    case KeyKind::Flag:
        return record.*std::get<entry::ChoiceMember>(key.member) != 0;
    case KeyKind::FormType:
        return record.*std::get<entry::ChoiceMember>(key.member) == 0 ? "C" : "2106";
    case KeyKind::LifePeriod:
        return record.*std::get<entry::ChoiceMember>(key.member);
    }
    return nullptr;
}

// The figures of the worksheet: the percentage, lines 8 to 18, the
// deduction of Statement #1, the carry-forwards to 1991 and the method of
// depreciation.
Json WorksheetJson(const TaxRecord& record, const reports::DeductionFigures& f) {
    Json sheet = Json::object();
    sheet["businessPercent"] = f.BusinessPercent;
    sheet["mortgagePart"] = NumberJson(f.MortgagePart);
    sheet["propertyTaxPart"] = NumberJson(f.PropertyTaxPart);
    sheet["casualtyPart"] = NumberJson(f.CasualtyPart);
    sheet["directTotal"] = NumberJson(f.DirectTotal);
    sheet["directPart"] = NumberJson(f.DirectPart);
    sheet["businessExpenses"] = NumberJson(record.BusinessExpenses);
    sheet["electricPart"] = NumberJson(f.ElectricPart);
    sheet["gasPart"] = NumberJson(f.GasPart);
    sheet["otherUtilitiesPart"] = NumberJson(f.OtherUtilitiesPart);
    sheet["insurancePart"] = NumberJson(f.InsurancePart);
    sheet["maintenancePart"] = NumberJson(f.MaintenancePart);
    sheet["rentPart"] = NumberJson(f.RentPart);
    sheet["indirectTotal"] = NumberJson(f.IndirectTotal);
    sheet["indirectPart"] = NumberJson(f.IndirectPart);
    sheet["depreciationAmount"] = NumberJson(f.DepreciationAmount);
    sheet["depreciationPart"] = NumberJson(f.DepreciationPart);
    sheet["depreciationTotal"] = NumberJson(f.DepreciationTotal);
    sheet["grossProfit"] = NumberJson(record.GrossProfit);
    sheet["expensesBeforeLimit"] = NumberJson(f.ExpensesBeforeLimit);
    sheet["limitation"] = NumberJson(f.Limitation);
    sheet["indirectAllowed"] = NumberJson(f.IndirectAllowed);
    sheet["remainingLimit"] = NumberJson(f.RemainingLimit);
    sheet["depreciationAllowed"] = NumberJson(f.DepreciationAllowed);
    sheet["incomeAfterDeductions"] = NumberJson(f.IncomeAfterDeductions);
    sheet["deduction"] = NumberJson(f.StatementTotal);
    sheet["indirectCarryTo1991"] = NumberJson(f.IndirectCarryTo1991);
    sheet["depreciationCarryTo1991"] = NumberJson(f.DepreciationCarryTo1991);
    sheet["depreciationDescription"] = JsonTextOf(f.DepreciationDescription);
    return sheet;
}

} // namespace

std::string TaxpayerJson(const TaxRecord& record, const reports::DeductionFigures& figures) {
    Json document = Json::object();
    document[std::string(kFormatKey)] = kFormat;
    for (const TaxpayerKey& key : TaxpayerKeys()) {
        document[std::string(key.name)] = MemberJson(record, key);
    }
    document[std::string(kWorksheetKey)] = WorksheetJson(record, figures);
    return document.dump(2) + "\n";
}

} // namespace larkspan::transfer
