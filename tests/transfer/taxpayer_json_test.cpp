// A taxpayer's record as JSON: the export of every kept case, whole, against
// its golden file in tests/transfer/golden/, and the round trip of random
// records through export and import back to the same 143 bytes. To write
// the golden files anew after a deliberate change, run with
// LARKSPAN_WRITE_GOLDEN=1 and check each difference by hand.

#include "entry/entry_rules.h"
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
    TaxRecord figured = record;
    depreciation::RateTables table;
    return TaxpayerJson(record, reports::ComputeDeduction(figured, table));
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
// figures (which the reports clear) is refused, and a Form 2106 filer kept
// as 1 comes back as the -1 the form keeps.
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
            EXPECT_EQ(expected.Form2106Filer, 1);
            expected.Form2106Filer = -1;
        }
        ASSERT_TRUE(imported.record) << c.name << ": " << imported.refusal;
        EXPECT_EQ(record::PackTaxRecord(*imported.record), record::PackTaxRecord(expected))
            << c.name;
    }
}

// Records as the form can leave them, drawn at random: every text byte of
// the code page, amounts from whole dollars to any single within the
// limits, owners and renters, daycare providers with any hours, the
// straight-line periods of every property class.
class RandomRecords {
public:
    explicit RandomRecords(unsigned seed) : random_(seed) {}

    TaxRecord Next() {
        TaxRecord r;
        record::FreshTaxRecord(r);
        r.FirstName = Text(15);
        r.MiddleInitial = Text(1);
        r.LastName = Text(20);
        r.Ssn = Text(9);
        r.HomeArea = Within(1, 10000);
        r.OfficeArea = Within(1, std::min(5000.0F, r.HomeArea));
        const bool renter = Chance(4);
        r.Rent = renter ? Within(0.01F, 500000) : 0;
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
            r.HoursPerWeek = AnySingle();
            r.WeeksPerYear = Chance(4) ? 0 : AnySingle();
        }
        r.Form2106Filer = Chance(2) ? -1 : 0;
        r.LifePeriod = LifePeriod(r);
        return AsLoaded(r);
    }

private:
    bool Chance(unsigned in) { return Below(in) == 0; }
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Any byte, 0 and the blank among them, up to the field's width.
    std::string Text(std::size_t width) {
        std::string text(Below(width + 1), ' ');
        for (char& c : text) {
            c = static_cast<char>(Below(256));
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

    // A single from lo to hi: a whole number, cents, or any single between.
    float Within(float lo, float hi) {
        const float drawn = std::uniform_real_distribution<float>(lo, hi)(random_);
        switch (Below(3)) {
        case 0:
            return std::clamp(std::floor(drawn), lo, hi);
        case 1:
            return std::clamp(std::round(drawn * 100) / 100, lo, hi);
        default:
            for (;;) {
                const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
                if (value >= lo && value <= hi) {
                    return value;
                }
            }
        }
    }

    float Amount(float limit) {
        switch (Below(4)) {
        case 0:
            return 0;
        case 1:
            return -0.0F; // what "-0" typed in a field stores; no amount is below 0
        default:
            return std::min(limit, Within(0, limit));
        }
    }

    // Any finite single: the day care figures have no limit.
    float AnySingle() {
        for (;;) {
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
            if (std::isfinite(value)) {
                return value;
            }
        }
    }

    // Any period the question takes; with straight line for a home of a
    // property class, one that its class takes.
    std::int16_t LifePeriod(const TaxRecord& r) {
        constexpr std::array<std::int16_t, 6> kAny = {0, 15, 18, 19, 35, 45};
        const std::optional<int> propertyClass = entry::PropertyClass(r.InServiceDate);
        for (;;) {
            const std::int16_t period = kAny.at(Below(kAny.size()));
            if (r.StraightLine == 0 || !propertyClass ||
                entry::AcceptedLifePeriod(*propertyClass, period)) {
                return period;
            }
        }
    }

    std::mt19937 random_;
};

// Export then import gives the data file back byte for byte: the 143
// bytes of the record (a data file's kept tail is not exported).
TEST(TaxpayerJson, RandomRecordsComeBackByteForByte) {
    RandomRecords records(1990);
    const reports::DeductionFigures figures; // the worksheet is never read back
    for (int i = 0; i < 5000; ++i) {
        const TaxRecord record = records.Next();
        const std::string json = TaxpayerJson(record, figures);
        const ImportedTaxpayer imported = ImportTaxpayer(json);
        ASSERT_TRUE(imported.record) << imported.refusal << "\n" << json;
        ASSERT_EQ(record::PackTaxRecord(*imported.record), record::PackTaxRecord(record)) << json;
    }
}

// Each single is written as the shortest decimal that reads back as it,
// a whole one as an integer.
TEST(TaxpayerJson, NumbersAreTheShortestDecimalOfTheirSingle) {
    struct Case {
        float value;
        const char* written;
    };
    const Case cases[] = {
        {300, "300"},
        {0.1F, "0.1"},
        {123456.78F, "123456.78"},
        {-0.0F, "-0.0"},
        {-5.5F, "-5.5"},
        {16777217.0F, "16777216"},
        {1.075e9F, "1075000000"}, // nlohmann/json alone writes 1.0750001e+09
        {1e20F, "1e+20"},
        {3.4028235e38F, "3.4028235e+38"},
        {1e-45F, "1e-45"},
    };
    for (const Case& c : cases) {
        TaxRecord record;
        record::FreshTaxRecord(record);
        record.DaycareProvider = 1;
        record.HoursPerWeek = c.value;
        const std::string json = TaxpayerJson(AsLoaded(record), reports::DeductionFigures{});
        EXPECT_NE(json.find("\"hoursPerWeek\": " + std::string(c.written) + ",\n"),
                  std::string::npos)
            << c.written << "\n"
            << json;
        const ImportedTaxpayer imported = ImportTaxpayer(json);
        ASSERT_TRUE(imported.record) << imported.refusal;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(imported.record->HoursPerWeek),
                  std::bit_cast<std::uint32_t>(c.value))
            << c.written;
    }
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
    EXPECT_NE(TaxpayerJson(record, figures).find("\"indirectPart\": null,"), std::string::npos);
    record.Rent = std::numeric_limits<float>::quiet_NaN();
    try {
        (void)TaxpayerJson(record, figures);
        ADD_FAILURE() << "a rent that is no number was exported";
    } catch (const ExportError& error) {
        EXPECT_STREQ(error.what(),
                     "\"rent\" holds no number a JSON file can hold (the data file is damaged)");
    }
}

} // namespace
} // namespace larkspan::transfer
