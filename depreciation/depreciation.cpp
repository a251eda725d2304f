// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/depreciation.h"

#include "core/single.h"
#include "depreciation/rate_table.h"
#include "depreciation/service_date.h"

#include <optional>
#include <stdexcept>

namespace larkspan::depreciation {
using core::ToSingle;

namespace {

constexpr const char* kFullyDepreciated40 = "(No depreciation deduction / fully depreciated)";
constexpr const char* kNoneAvailable = "(No depreciation available / fully depreciated)";
constexpr const char* kNoneAvailableStop = "(No depreciation available / fully depreciated.)";

// One rate table and the texts that go with it. `zeroText` null: the method
// text stands even for an amount of 0.
struct TableMethod {
    // A bare file name, handed on by RateTableOf.
    const char* file;
    // For the ACRS tables this is the recovery years plus one: 16 rows for 15 years, 46 for 45.
    // The largest, 46, is also the last row a DepreciationTable has, so a longer table would need
    // kRows raised.
    int rows;
    const char* methodText;
    const char* zeroText;
};

// The four ACRS periods of placing in service, each with its own tables.
enum class AcrsPeriod { To15Mar84, To22Jun84, To8May85, To31Dec86 };

// Each bound is the first day of the next period, so the tests must run in ascending order with a
// strict comparison. Dates before 1981 or after 1986 would fall into the first or last period
// here; MethodOf sorts them out before it calls.
AcrsPeriod PeriodOf(double dayNumber) {
    if (dayNumber < kFirst18Year) {
        return AcrsPeriod::To15Mar84;
    }
    if (dayNumber < kFirstMidMonth) {
        return AcrsPeriod::To22Jun84;
    }
    if (dayNumber < kFirst19Year) {
        return AcrsPeriod::To8May85;
    }
    return AcrsPeriod::To31Dec86;
}

TableMethod RegularAcrs(AcrsPeriod period) {
    switch (period) {
    case AcrsPeriod::To15Mar84:
        return {"ACRS.TBL", 16, "(ACRS 15 yr Real Prop. w/o mid month convention)", kNoneAvailable};
    case AcrsPeriod::To22Jun84:
        return {"ACRS2.TBL", 19, "(ACRS 18 yr Real Prop. w/o mid month convention)",
                kNoneAvailable};
    case AcrsPeriod::To8May85:
        return {"ACRS3.TBL", 19, "(ACRS 18 yr Real Prop. w/mid month convention)", kNoneAvailable};
    // The last period leaves the switch for the return below it, so that every path through the
    // function returns a table.
    case AcrsPeriod::To31Dec86:
        break;
    }
    return {"ACRS4.TBL", 20, "(ACRS 19 yr Real Prop. w/mid month convention)", kNoneAvailable};
}

// The straight-line tables: for each period of placing in service, the
// class's own life, 35 and 45 years. A period not in this table selects no
// table.
struct StraightLineChoice {
    AcrsPeriod period;
    int lifePeriod;
    TableMethod method;
};

// Each pair of period and life stands here once, so the order of the rows does not matter. The
// first two periods share ACRSSL5.TBL for 35 years and ACRSSL8.TBL for 45, and differ only in
// their texts. The first period's null zero texts keep the method text even when the amount is 0.
constexpr StraightLineChoice kStraightLine[] = {
    {AcrsPeriod::To15Mar84,
     15,
     {"ACRSSL.TBL", 16, "(ACRS 15 yr Real Prop, S/L 15 yrs w/o mid month conv.)", nullptr}},
    {AcrsPeriod::To15Mar84,
     35,
     {"ACRSSL5.TBL", 36, "(ACRS 15 yr Real Prop, S/L 35 yrs w/o mid month conv.)", nullptr}},
    {AcrsPeriod::To15Mar84,
     45,
     {"ACRSSL8.TBL", 46, "(ACRS 15 yr Real Prop, S/L 45 yrs w/o mid month conv.)", nullptr}},
    {AcrsPeriod::To22Jun84,
     18,
     {"ACRSSL2.TBL", 19, "(ACRS 18 year Real Prop., S/L 18 yrs, W/O mid month convention.)",
      kNoneAvailable}},
    {AcrsPeriod::To22Jun84,
     35,
     {"ACRSSL5.TBL", 36, "(ACRS 18 yr Real Prop., S/L 35 yrs, W/O mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To22Jun84,
     45,
     {"ACRSSL8.TBL", 46, "(ACRS 18 yr Real Prop., S/L 45 yrs, W/O mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To8May85,
     18,
     {"ACRSSL3.TBL", 19, "(ACRS 18 yr Real Prop., S/L 18 yrs, W/mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To8May85,
     35,
     {"ACRSSL6.TBL", 36, "(ACRS 18 yr Real Prop., S/L 35 yrs, W/mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To8May85,
     45,
     {"ACRSSL9.TBL", 46, "(ACRS 18 yr Real Prop., S/L 45 yrs, W/mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To31Dec86,
     19,
     {"ACRSSL4.TBL", 20, "(ACRS 19 year Real Prop., S/L 19 yrs, W/mid month convention.)",
      kNoneAvailable}},
    {AcrsPeriod::To31Dec86,
     35,
     {"ACRSSL7.TBL", 36, "(ACRS 19 yr Real Prop., S/L 35 yrs, W/mid month convention.)",
      kNoneAvailableStop}},
    {AcrsPeriod::To31Dec86,
     45,
     {"ACRSSL10.TBL", 46, "(ACRS 19 yr Real Prop., S/L 45 yrs, W/mid month convention.)",
      kNoneAvailableStop}},
};

// Both period and life must match exactly: 15 years finds a table for To15Mar84 but none for
// To22Jun84, whose own life is 18.
std::optional<TableMethod> StraightLineAcrs(AcrsPeriod period, int lifePeriod) {
    for (const StraightLineChoice& choice : kStraightLine) {
        if (choice.period == period && choice.lifePeriod == lifePeriod) {
            return choice.method;
        }
    }
    return std::nullopt;
}

constexpr TableMethod kMacrs = {
    "MACRS.TBL", 29, "(MACRS 27.5 yr Real Prop., W/mid month convention.)", kNoneAvailableStop};

// How a home is depreciated: by the 40-year straight line, by the method of
// a rate table, or not at all (a straight-line life outside its class).
enum class MethodKind { FortyYear, Table, None };

struct Method {
    MethodKind kind;
    // Filled only for MethodKind::Table; for the other kinds the file is null and the rows are 0,
    // so the kind must be tested first.
    TableMethod table{};
};

// The one choice of method, from the in-service date, StraightLine and
// LifePeriod.
Method MethodOf(const record::TaxRecord& record) {
    const double dayNumber = DayNumber(ReadServiceDate(record.InServiceDate));
    // The two outer date tests come first, so StraightLine and LifePeriod have no effect on a home
    // placed in service before 1981 or from 1987 on.
    if (dayNumber < kFirstDay1981) {
        return {MethodKind::FortyYear};
    }
    if (dayNumber >= kFirstDay1987) {
        return {MethodKind::Table, kMacrs};
    }
    const AcrsPeriod period = PeriodOf(dayNumber);
    // Only the value 1 asks for straight line; any other value takes the regular table, and
    // LifePeriod is then not looked at.
    if (record.StraightLine != 1) {
        return {MethodKind::Table, RegularAcrs(period)};
    }
    if (auto method = StraightLineAcrs(period, record.LifePeriod)) {
        return {MethodKind::Table, *method};
    }
    return {MethodKind::None};
}

Depreciation FortyYearMethod(const record::TaxRecord& record) {
    const float amount = FortyYearDepreciation(record);
    // An amount of 0 comes from a used-up 480 months, but equally from a cost basis of 0; both get
    // the same text.
    if (amount == 0) {
        return {amount, kFullyDepreciated40};
    }
    // The date only picks the wording here; the amount is figured the same way on both sides of
    // 1971.
    const double dayNumber = DayNumber(ReadServiceDate(record.InServiceDate));
    return {amount, dayNumber < kFirstDay1971 ? "(CLS 40 yr Real Prop. S/L)"
                                              : "(ADR 40 yr Real Prop. S/L)"};
}

Depreciation TableMethodOf(const core::DepreciationTable& table, const record::TaxRecord& record,
                           const TableMethod& method) {
    const float amount = TableDepreciation(table, record, method.rows);
    // With a null zeroText a 0 amount falls through to the method text, which also keeps a null
    // pointer out of the description string.
    if (amount == 0 && method.zeroText != nullptr) {
        return {amount, method.zeroText};
    }
    return {amount, method.methodText};
}

} // namespace

float FortyYearDepreciation(const record::TaxRecord& record) {
    const ServiceDate date = ReadServiceDate(record.InServiceDate);
    // The monthly amount is rounded to single before it is multiplied, and the product is rounded
    // again. Rounding only once at the end could change the last digits of the result.
    const double monthly = ToSingle(static_cast<double>(record.CostBasis) / 480);
    // Months in service before 1990.
    const double before = 12 * (89 - date.Year) + (13 - date.Month);
    // Without this test the last return would give a negative amount once more than 480 months
    // have passed.
    if (before >= 480) {
        return 0;
    }
    // A full year is still due when exactly 12 months remain: January 1951 gives 468, and 468 + 12
    // is 480.
    if (before + 12 <= 480) {
        return ToSingle(12 * monthly);
    }
    // The final part year: after 474 months 6 remain, so a cost basis of 48,000, at 100 a month,
    // gives 600.
    return ToSingle((480 - before) * monthly);
}

// Goes through the same MethodOf as ComputeDepreciation, so the table read beforehand is the one
// the calculation expects. A new method belongs in MethodOf, not here.
std::optional<RateTableName> RateTableOf(const record::TaxRecord& record) {
    const Method method = MethodOf(record);
    if (method.kind != MethodKind::Table) {
        return std::nullopt;
    }
    return RateTableName{method.table.file, method.table.rows};
}

const core::DepreciationTable* ReadRateTableOf(RateTables& tables,
                                               const record::TaxRecord& record) {
    const std::optional<RateTableName> name = RateTableOf(record);
    // The caller gets a pointer to the table that `tables` hands out by reference, not a copy of
    // its own.
    return name ? &tables.Table(name->file, name->rows) : nullptr;
}

Depreciation ComputeDepreciation(const record::TaxRecord& record,
                                 const core::DepreciationTable* table) {
    const Method method = MethodOf(record);
    switch (method.kind) {
    case MethodKind::FortyYear:
        return FortyYearMethod(record);
    case MethodKind::Table:
        // A missing table is an error only for a method that needs one; the 40-year method and
        // MethodKind::None never look at the pointer.
        if (table == nullptr) {
            throw std::invalid_argument("the home's rate table was not read");
        }
        return TableMethodOf(*table, record, method.table);
    case MethodKind::None:
        break;
    }
    // No method fits: the amount is 0 and the description empty, which sets this apart from a
    // fully depreciated home, whose 0 comes with a text.
    return {};
}

} // namespace larkspan::depreciation
