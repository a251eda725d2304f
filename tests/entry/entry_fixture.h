// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The data entry form on the scripted console, with its data file (and, when
// a test wants one, a help file) in a directory of its own.

#include "entry/data_entry.h"
#include "entry/field_help.h"
#include "entry/form_fields.h"
#include "record/tax_file.h"
#include "tests/support/keys.h"
#include "tests/support/screen_expect.h"
#include "tests/support/state_test.h"
#include "tests/support/temp_dir.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace larkspan::entry {

using record::TaxRecord;

using KeyScript = std::vector<platform::Key>;

// A key script written as texts (each character one key), named keys and
// other scripts: Keys({"250", kEnter, Times(3, kUp)}).
inline KeyScript
Keys(std::initializer_list<std::variant<const char*, platform::Key, KeyScript>> parts) {
    KeyScript keys;
    for (const auto& part : parts) {
        if (const auto* text = std::get_if<const char*>(&part)) {
            for (const char* c = *text; *c != '\0'; ++c) {
                keys.push_back(platform::keys::Char(static_cast<unsigned char>(*c)));
            }
        } else if (const auto* key = std::get_if<platform::Key>(&part)) {
            keys.push_back(*key);
        } else {
            const auto& script = std::get<KeyScript>(part);
            keys.insert(keys.end(), script.begin(), script.end());
        }
    }
    return keys;
}

// The same key n times.
inline KeyScript Times(int n, platform::Key key) {
    return KeyScript(static_cast<std::size_t>(n), key);
}

// A record in a failure message: its fields by name.
inline void PrintTo(const TaxRecord& r, std::ostream* out) {
    *out << "{Office " << r.OfficeArea << ", Home " << r.HomeArea << ", Date '" << r.InServiceDate
         << "', Mortgage " << r.MortgageInterest << ", Tax " << r.PropertyTax << ", Insurance "
         << r.Insurance << ", Gas " << r.GasUtilities << ", Electric " << r.ElectricUtilities
         << ", Other " << r.OtherUtilities << ", Maintenance " << r.Maintenance << ", Expenses "
         << r.BusinessExpenses << ", Profit " << r.GrossProfit << ", Basis " << r.CostBasis
         << ", Weeks " << r.WeeksPerYear << ", Hours " << r.HoursPerWeek << ", Rent " << r.Rent
         << ", Casualty " << r.CasualtyLosses << ", Indirect CF " << r.IndirectCarryForward
         << ", Depreciation CF " << r.DepreciationCarryForward << ", '" << r.FirstName << "' '"
         << r.MiddleInitial << "' '" << r.LastName << "', SSN '" << r.Ssn << "', SL "
         << r.StraightLine << ", Daycare " << r.DaycareProvider << ", 2106 " << r.Form2106Filer
         << ", Life " << r.LifePeriod << ", NoDepreciation " << r.NoDepreciation << "}";
}

// The record of a newly created data file.
inline TaxRecord FreshRecord() {
    TaxRecord record;
    record::FreshTaxRecord(record);
    return record;
}

// A record as it comes back from its file: texts blank-filled to their widths.
inline TaxRecord AsStored(const TaxRecord& record) {
    return record::UnpackTaxRecord(record::PackTaxRecord(record));
}

class EntryTest : public testing::StateTest {
protected:
    EntryTest() {
        state.settings.DataPath = dir.Path().string() + "/";
        state.currentFileName = "SMITH";
        WriteFile(FreshRecord());
    }

    [[nodiscard]] std::string DataFile() const { return dir.File("SMITH.QOV"); }

    void WriteFile(const TaxRecord& record) const {
        record::TaxFile::OpenTaxFile(DataFile()).WriteTaxRecord(record);
    }

    [[nodiscard]] TaxRecord FileRecord() const {
        TaxRecord record;
        record::TaxFile::OpenTaxFile(DataFile()).ReadTaxRecord(record);
        return record;
    }

    // The help file in the current directory, one CR LF after every line.
    void WriteHelpFile(const std::vector<std::string>& lines) const {
        std::string content;
        for (const std::string& line : lines) {
            content += line + "\r\n";
        }
        testing::WriteBytes(dir.File(kHelpFileName), content);
    }

    // Runs the form on the keys; true when it ended at the save prompt,
    // false when the keys ran out while it waited.
    bool Run(const std::vector<platform::Key>& keys) {
        for (platform::Key key : keys) {
            console.Press(key);
        }
        return RunsToItsEnd([this] { DataEntry(state); });
    }

    // True when a page the form waited on shows the text.
    [[nodiscard]] bool Showed(const std::string& text) const {
        for (const platform::ScreenPage& page : waits) {
            if (testing::ScreenRows(page).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The form is waiting in field `number` (its cursor on the field's first cell).
    [[nodiscard]] ::testing::AssertionResult InField(int number) const {
        const FormField& f = Field(number);
        return testing::ExpectCursor(Page(), {f.row, f.column, true});
    }

    testing::TempDir dir;
    testing::ChangeDirectory inDir{dir.Path()};
};

} // namespace larkspan::entry
