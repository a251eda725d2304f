// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// A taxpayer's record as JSON: the export of every kept case, whole, against
// its golden file in tests/transfer/golden/, and the round trip of random
// records through export and import back to the same 143 bytes. To write
// the golden files anew after a deliberate change, run with
// LARKSPAN_WRITE_GOLDEN=1 and check each difference by hand.

#include "core/numeric_value.h"
#include "core/single.h"
#include "entry/entry_rules.h"
#include "entry/typed_number.h"
#include "record/tax_file.h"
#include "reports/deduction.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"
#include "transfer/code_page_text.h"
#include "transfer/taxpayer_import.h"
#include "transfer/taxpayer_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>

namespace larkspan::transfer {
namespace {

namespace fs = std::filesystem;
using record::TaxRecord;

const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/transfer/golden";

// The record as a data file gives it back: texts at their widths.
TaxRecord AsLoaded(const TaxRecord& record) {
    return record::UnpackTaxRecord(record::PackTaxRecord(record));
}

std::string Exported(const TaxRecord& record) {
    const TaxRecord figured = reports::NormalisedForReports(record);
    depreciation::RateTables tables;
    return TaxpayerJson(
        record::PackTaxRecord(record),
        reports::ComputeDeduction(figured, reports::DeductionRateTable(figured, tables)));
}

class GoldenExport : public ::testing::TestWithParam<reports::cases::Case> {
protected:
    // The shipped rate tables are read where the program reads them.
    larkspan::testing::ChangeDirectory intoData_{fs::path(LARKSPAN_SOURCE_DIR) / "data"};
};

TEST_P(GoldenExport, IsTheWholeTextOfItsFile) {
    const reports::cases::Case& c = GetParam();
    const std::string json = Exported(AsLoaded(c.record()));
    const fs::path file = kGolden / (std::string(c.name) + ".json");
    if (std::getenv("LARKSPAN_WRITE_GOLDEN") != nullptr) {
        larkspan::testing::WriteBytes(file.string(), json);
        FAIL() << "wrote " << file << ": check it, then run again";
    }
    ASSERT_TRUE(fs::exists(file)) << "no golden file " << file;
    EXPECT_EQ(json, larkspan::testing::ReadBytes(file.string()));
}

INSTANTIATE_TEST_SUITE_P(KeptCases, GoldenExport, ::testing::ValuesIn(reports::cases::AllCases()),
                         [](const ::testing::TestParamInfo<reports::cases::Case>& p) {
                             return std::string(p.param.name);
                         });

// The kept cases read back as the same record, but for the two that the
// form could not have made: a rented home that still holds an owner's
// figures (which the reports clear), and a Form 2106 filer kept as 1 (the
// form keeps -1), which is exported as the number it is.
TEST(TaxpayerJson, TheKeptCasesReadBack) {
    const larkspan::testing::ChangeDirectory intoData(fs::path(LARKSPAN_SOURCE_DIR) / "data");
    for (const reports::cases::Case& c : reports::cases::AllCases()) {
        TaxRecord expected = AsLoaded(c.record());
        const ImportedTaxpayer imported = ImportTaxpayer(Exported(expected));
        if (std::string(c.name) == "rented_daycare") {
            EXPECT_EQ(
                imported.refusal,
                R"("rent": 9600: no rent for a home that is owned ("inServiceDate": "031588"))");
            continue;
        }
        if (std::string(c.name) == "form_2106") {
            EXPECT_EQ(imported.refusal, R"("form": 1: not "C" (Schedule C) or "2106" (Form 2106))");
            continue;
        }
        ASSERT_TRUE(imported.record) << c.name << ": " << imported.refusal;
        EXPECT_EQ(record::PackTaxRecord(*imported.record), record::PackTaxRecord(expected))
            << c.name;
    }
}

// Records as the form can leave them, drawn at random: every character the
// field editor takes, names and initials as the form rewrites them,
// numbers as texts of their fields' widths give them within their limits,
// owners and renters, daycare providers, straight line with any period the
// question takes (the date may change after it).
class RandomRecords {
public:
    explicit RandomRecords(unsigned seed) : random_(seed) {}

    TaxRecord Next() {
        TaxRecord r;
        record::FreshTaxRecord(r);
        r.FirstName = entry::NameAsTaken(Text(15));
        r.MiddleInitial = entry::InitialAsTaken(Text(1));
        r.LastName = entry::NameAsTaken(Text(20));
        r.Ssn = Text(9);
        r.HomeArea = Typed(5, 1, 10000);
        r.OfficeArea = Typed(5, 1, std::min(5000.0F, r.HomeArea));
        const bool renter = Chance(4);
        r.Rent = renter ? Typed(9, 0.01F, 500000) : 0;
        if (!renter) {
            // Dates of every method, the property classes of 1981 to 1986 often.
            r.InServiceDate = Chance(2) ? Date()
                                        : "0" + std::to_string(1 + Below(9)) + "15" +
                                              std::to_string(81 + Below(6));
            r.MortgageInterest = Amount(300000);
            r.PropertyTax = Amount(99999);
            r.CostBasis = Amount(999999);
            r.StraightLine = Chance(2) ? 1 : 0;
        } else {
            constexpr std::array<const char*, 4> kNoDate = {"000000", "      ", "00    ", "AB0101"};
            r.InServiceDate = kNoDate.at(Below(kNoDate.size()));
        }
        // A renter may keep "Y": the form asks it before the rent.
        r.NoDepreciation = Chance(3) ? 1 : 0;
        for (float* amount : {&r.Insurance, &r.GasUtilities, &r.ElectricUtilities,
                              &r.OtherUtilities, &r.Maintenance, &r.CasualtyLosses}) {
            *amount = Amount(500000);
        }
        for (float* amount : {&r.BusinessExpenses, &r.GrossProfit, &r.IndirectCarryForward,
                              &r.DepreciationCarryForward}) {
            *amount = Amount(999999);
        }
        r.DaycareProvider = Chance(2) ? 1 : 0;
        if (r.DaycareProvider != 0) {
            r.HoursPerWeek = Typed(3, 0, 168);
            r.WeeksPerYear = Chance(4) ? 0 : Typed(3, 0, 52);
        }
        r.Form2106Filer = Chance(2) ? -1 : 0;
        constexpr std::array<std::int16_t, 6> kPeriods = {0, 15, 18, 19, 35, 45};
        r.LifePeriod = r.StraightLine != 0 ? kPeriods.at(Below(kPeriods.size())) : 0;
        return AsLoaded(r);
    }

    // One value no form could have written, put into the record's bytes:
    // the key it is under.
    std::string_view Spoil(record::RecordBytes& bytes) {
        TaxRecord r = record::UnpackTaxRecord(bytes);
        std::string_view key;
        switch (Below(6)) {
        case 0: { // a choice holding what the form never keeps there
            constexpr std::array<float, 5> kOdd = {2, 0.5F, -0.0F, -1, 17};
            const float odd = kOdd.at(Below(kOdd.size()));
            bytes = record::PackTaxRecord(r);
            const std::array<std::pair<std::size_t, std::string_view>, 5> kChoices = {
                {{123, "straightLine"},
                 {127, "daycareProvider"},
                 {131, "form"},
                 {135, "lifePeriod"},
                 {139, "noDepreciation"}}};
            const auto& [offset, name] = kChoices.at(Below(kChoices.size()));
            if (name == "form" && (odd == -1 || (odd == 0 && !std::signbit(odd)))) {
                PutSingle(bytes, offset, 2);
            } else {
                PutSingle(bytes, offset, odd);
            }
            return name;
        }
        case 1: { // a character the field editor does not take
            constexpr std::array<char, 6> kUntypable = {'\0', '\x0C', '\x1B', '~', '\x81', '\xEC'};
            r.LastName.at(Below(20)) = kUntypable.at(Below(kUntypable.size()));
            key = "lastName";
            break;
        }
        case 2: // a number no text of its field's width gives
            r.CostBasis = Untypable(9, 0, 999999);
            key = "costBasis";
            break;
        case 3:
            r.HomeArea = Untypable(5, r.OfficeArea, 10000);
            key = "homeArea";
            break;
        case 4: // hours or weeks beyond a week's or a year's
            r.DaycareProvider = 1;
            r.HoursPerWeek = Chance(2) ? 168.5F : static_cast<float>(169 + Below(800));
            key = "hoursPerWeek";
            break;
        default:
            r.DaycareProvider = 1;
            r.WeeksPerYear = Chance(2) ? -1.0F : static_cast<float>(53 + Below(900));
            key = "weeksPerYear";
            break;
        }
        bytes = record::PackTaxRecord(r);
        return key;
    }

private:
    bool Chance(unsigned in) { return Below(in) == 0; }
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    static void PutSingle(record::RecordBytes& bytes, std::size_t offset, float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes.at(offset + i) = static_cast<unsigned char>(bits >> (8 * i));
        }
    }

    // Any character the field editor takes, up to the field's width.
    std::string Text(std::size_t width) {
        std::string text(Below(width + 1), ' ');
        for (char& c : text) {
            c = static_cast<char>(entry::kFirstTypable +
                                  Below(entry::kLastTypable - entry::kFirstTypable + 1));
        }
        return text;
    }

    std::string Date() {
        std::string date;
        for (int i = 0; i < 6; ++i) {
            date += static_cast<char>('0' + Below(10));
        }
        return date;
    }

    // What a text of at most `width` characters gives, from lo to hi: digits
    // with a point somewhere or none, now and then an exponent.
    float Typed(int width, float lo, float hi) {
        for (;;) {
            std::string text;
            const std::size_t length = 1 + Below(static_cast<std::size_t>(width));
            for (std::size_t i = 0; i < length; ++i) {
                text += "0123456789"[Below(10)];
            }
            if (Chance(2)) {
                text.at(Below(length)) = '.';
            } else if (length >= 3 && Chance(8)) {
                text.at(length - 2) = 'e';
            }
            const float value = core::ToSingle(core::NumericValue(text));
            if (value >= lo && value <= hi) {
                return value;
            }
        }
    }

    // A single from lo to hi that no text of `width` characters gives.
    float Untypable(int width, float lo, float hi) {
        for (;;) {
            const float value = std::uniform_real_distribution<float>(lo, hi)(random_);
            if (!entry::TypableIn(value, width)) {
                return value;
            }
        }
    }

    float Amount(float limit) {
        switch (Below(5)) {
        case 0:
            return 0;
        case 1:
            return -0.0F; // what "-0" typed in a field stores; no amount is below 0
        case 2:
            return limit;
        default:
            return Typed(9, 0, limit);
        }
    }

    std::mt19937 random_;
};

// Export then import gives the data file back byte for byte (the 143 bytes
// of the record; a data file's kept tail is not exported), and a file with
// one value the form could not have written is refused by the key of that
// value, never taken changed. The 5000 records are shared out among shards
// that run side by side: each makes the same records and tries its part.
constexpr int kRandomRecords = 5000;
constexpr int kRandomShards = 8;

class TaxpayerJsonRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(TaxpayerJsonRoundTrip, RandomRecordsComeBackByteForByteOrAreRefused) {
    const int first = GetParam() * kRandomRecords / kRandomShards;
    const int end = (GetParam() + 1) * kRandomRecords / kRandomShards;
    RandomRecords records(1990);
    const reports::DeductionFigures figures; // the worksheet is never read back
    for (int i = 0; i < end; ++i) {
        record::RecordBytes bytes = record::PackTaxRecord(records.Next());
        const bool spoiled = i % 2 == 1;
        const std::string_view key = spoiled ? records.Spoil(bytes) : std::string_view();
        if (i < first) {
            continue; // another shard's
        }
        const std::string json = TaxpayerJson(bytes, figures);
        const ImportedTaxpayer imported = ImportTaxpayer(json);
        if (spoiled) {
            ASSERT_FALSE(imported.record) << json;
            ASSERT_TRUE(imported.refusal.starts_with("\"" + std::string(key) + "\": "))
                << imported.refusal << "\n"
                << json;
            continue;
        }
        ASSERT_TRUE(imported.record) << imported.refusal << "\n" << json;
        ASSERT_EQ(record::PackTaxRecord(*imported.record), bytes) << json;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, TaxpayerJsonRoundTrip, ::testing::Range(0, kRandomShards));

// Each single is written as the shortest decimal that reads back as it,
// a whole one as an integer; the import takes back those the hours' field
// can be given, to the bit.
TEST(TaxpayerJson, NumbersAreTheShortestDecimalOfTheirSingle) {
    struct Case {
        float value;
        const char* written;
        bool taken;
    };
    const Case cases[] = {
        {100, "100", true},
        {0.1F, "0.1", true},
        {-0.0F, "-0.0", true},
        {123456.78F, "123456.78", false},
        {-5.5F, "-5.5", false},
        {16777217.0F, "16777216", false},
        {1.075e9F, "1075000000", false}, // nlohmann/json alone writes 1.0750001e+09
        {1e20F, "1e+20", false},
        {3.4028235e38F, "3.4028235e+38", false},
        {1e-45F, "1e-45", false},
    };
    for (const Case& c : cases) {
        TaxRecord record;
        record::FreshTaxRecord(record);
        record.DaycareProvider = 1;
        record.HoursPerWeek = c.value;
        const std::string json =
            TaxpayerJson(record::PackTaxRecord(record), reports::DeductionFigures{});
        EXPECT_NE(json.find("\"hoursPerWeek\": " + std::string(c.written) + ",\n"),
                  std::string::npos)
            << c.written << "\n"
            << json;
        const ImportedTaxpayer imported = ImportTaxpayer(json);
        ASSERT_EQ(imported.record.has_value(), c.taken) << c.written << ": " << imported.refusal;
        if (c.taken) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(imported.record->HoursPerWeek),
                      std::bit_cast<std::uint32_t>(c.value))
                << c.written;
        }
    }
}

// A choice holding a value the form never keeps is exported as the number
// it holds, so that nothing is changed on the way out; the import refuses it.
TEST(TaxpayerJson, ChoicesHoldingOtherValuesAreWrittenAsTheirNumbers) {
    struct Case {
        std::size_t offset;
        float stored;
        const char* written;
    };
    const Case cases[] = {
        {123, 2, R"("straightLine": 2,)"},
        {123, 0.5F, R"("straightLine": 0.5,)"},
        {127, -0.0F, R"("daycareProvider": -0.0,)"},
        {131, 1, R"("form": 1,)"},
        {131, -2, R"("form": -2,)"},
        {135, 18.5F, R"("lifePeriod": 18.5,)"},
        {139, -1, R"("noDepreciation": -1)"},
    };
    TaxRecord fresh;
    record::FreshTaxRecord(fresh);
    for (const Case& c : cases) {
        record::RecordBytes bytes = record::PackTaxRecord(fresh);
        const auto bits = std::bit_cast<std::uint32_t>(c.stored);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes.at(c.offset + i) = static_cast<unsigned char>(bits >> (8 * i));
        }
        const std::string json = TaxpayerJson(bytes, reports::DeductionFigures{});
        EXPECT_NE(json.find(c.written), std::string::npos) << c.written << "\n" << json;
        EXPECT_FALSE(ImportTaxpayer(json).record) << c.written;
    }
}

// The worksheet's figures are those it prints, rounded once to the cent.
TEST(TaxpayerJson, WorksheetFiguresAreThePrintedOnes) {
    TaxRecord record;
    record::FreshTaxRecord(record);
    reports::DeductionFigures figures;
    figures.MortgagePart = 358473.625F; // printed 358,473.62
    figures.GasPart = 0.5F;
    figures.DirectTotal = 1200.004F;
    const std::string json = TaxpayerJson(record::PackTaxRecord(record), figures);
    EXPECT_NE(json.find("\"mortgagePart\": 358473.62,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"gasPart\": 0.5,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"directTotal\": 1200,"), std::string::npos) << json;
}

// Every byte of the code page is one character and back; the padding is
// not part of the text.
TEST(TaxpayerJson, EveryCodeOfTheCodePageIsOneCharacterAndBack) {
    for (int code = 0; code < 256; ++code) {
        const std::string stored = {'A', static_cast<char>(code), 'B'};
        const std::string text = JsonTextOf(stored + "   ");
        const CodePageText back = CodePageTextOf(text);
        EXPECT_EQ(back.missing, "") << code;
        EXPECT_EQ(back.bytes, stored) << code;
    }
    EXPECT_EQ(JsonTextOf("\x82t\xE9   "), "\u00e9t\u0398");
    EXPECT_EQ(JsonTextOf("      "), "");
    EXPECT_EQ(JsonTextOf("  X  "), "  X");
    EXPECT_EQ(CodePageTextOf("Zo\u00eb \u0141ukasz").missing, "\u0141");
}

// A record no JSON file can hold is not exported; a figure past the
// single's range is null in the worksheet, which is never read back.
TEST(TaxpayerJson, ANumberThatIsNoneIsRefusedInTheRecordAndNullInTheWorksheet) {
    TaxRecord record;
    record::FreshTaxRecord(record);
    reports::DeductionFigures figures;
    figures.IndirectPart = std::numeric_limits<float>::infinity();
    EXPECT_NE(TaxpayerJson(record::PackTaxRecord(record), figures).find("\"indirectPart\": null,"),
              std::string::npos);
    record.Rent = std::numeric_limits<float>::quiet_NaN();
    try {
        (void)TaxpayerJson(record::PackTaxRecord(record), figures);
        ADD_FAILURE() << "a rent that is no number was exported";
    } catch (const ExportError& error) {
        EXPECT_STREQ(error.what(),
                     "\"rent\" holds no number a JSON file can hold (the data file is damaged)");
    }
}

} // namespace
} // namespace larkspan::transfer
