// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The data entry form as the user sees it: drawn for a new data file, and
// after a few fields have been typed.

#include "tests/entry/entry_fixture.h"

#include <gtest/gtest.h>

namespace larkspan::entry {
namespace {

using namespace testing::keys;
using testing::AttrLegend;
using testing::CursorAt;
using testing::ExpectScreen;

const AttrLegend kLegend{
    {'w', 0x1F}, // white on blue: the title bar
    {'c', 0x37}, // the cyan panel
    {'l', 0x30}, // labels, black on cyan
    {'d', 0x3B}, // dimmed labels, light cyan on cyan
    {'v', 0x31}, // values, blue on cyan
    {'e', 0x71}, // the field being edited, blue on light grey
    {'b', 0x7F}, // the percentage box's frame, white on light grey
    {'p', 0x70}, // the percentage, black on light grey
    {'h', 0x71}, // the box's labels, blue on light grey
    {'g', 0x20}, // the key line, black on green
    {'n', 0x03}, // the status line, cyan on black
    {'y', 0x0E}, // "ESC to Exit", yellow on black
    {'k', 0x07}, // "Larkspan 1990", light grey on black
};

// The rows of the form that hold no value of the first drawing.
const std::vector<std::string> kFreshForm{
    "                                  Data Entry                                    ",
    "                                                                                ",
    " First Name:                MI:   Last:                     SSN:   -  -         ",
    " Footage of Home:    100 Footage of Office:     10 Daycare Provider? (Y/N):N    ",
    "────────────────────────────────────────────────────────────────────────────────",
    " Take depreciation deduction on home (Y/N): Y                                   ",
    "                      Home In-Service Date: 00/00/00         ╒═══════════════╕  ",
    "           Straightline Depreciation (Y/N): N                │  Home Office  │  ",
    "       (excluding land) Cost/Basis of Home:       0.00       │  Percentage   │  ",
    "                    Mortgage Interest Paid:       0.00       │      10 %     │  ",
    "                         Property Tax Paid:       0.00       ╘═══════════════╛  ",
    "              (if you rent your home) Rent:       0.00                          ",
    "                      House Insurance Paid:       0.00                          ",
    "                        Gas Utilities Paid:       0.00                          ",
    "                   Electric Utilities Paid:       0.00                          ",
    "                     Other Utilitites Paid:       0.00                          ",
    "                Indirect Maintenance Costs:       0.00                          ",
    "                         Business Expenses:       0.00                          ",
    "                     Business Gross Profit:       0.00                          ",
    "                 (on home) Casualty Losses:       0.00                          ",
    "  Indirect Expense Carry Forward from 1989:       0.00                          ",
    "      Depreciation Carry Forward from 1989:       0.00                          ",
    "     Schedule C , or Form 2106 filer (C/2):  C                                  ",
    "F1 Help│                                                                        ",
    "SMITH.QOV                         ESC to Exit               Larkspan 1990       ",
};

// Every row; the cells of the percentage box's shadow are not looked at.
const std::vector<std::string> kFreshAttributes{
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cllllllllllleeeeeeeeeeeeeeeclllvcclllllvvvvvvvvvvvvvvvvvvvvcllllvvvvvvvvvvvccccc",
    "cllllllllllllllllcvvvvvvcllllllllllllllllllcvvvvvvcllllllllllllllllllllllllvcccc",
    "llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll",
    "cllllllllllllllllllllllllllllllllllllllllllcvccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccclllllllllllllllllllllcvvvvvvvvcccccc...bbbbbbbbbbbbbbbbbcc",
    "cccccccccccllllllllllllllllllllllllllllllllcvccccccccccccc...bbbhhhhhhhhhhhbbbcc",
    "cccccccllllllllllllllllllllllllllllllllllllcvvvvvvvvvvcccc...bbbhhhhhhhhhhbbbbcc",
    "cccccccccccccccccccclllllllllllllllllllllllcvvvvvvvvvvcccc...bbbbbbbpppppppppbcc",
    "cccccccccccccccccccccccccllllllllllllllllllcvvvvvvvvvvcccc...bbbbbbbbbbbbbbbbbcc",
    "cccccccccccccclllllllllllllllllllllllllllllcvvvvvvvvvvcccc....................cc",
    "cccccccccccccccccccccclllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccccccccclllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccccllllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccccccllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccclllllllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccccccllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccccccccccccccllllllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cclllllllllllllllllllllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccclllllllllllllllllllllllllllllllllllllcvvvvvvvvvvcccccccccccccccccccccccccc",
    "cccccllllllllcvclllllllllcvllllllllllllllllccvcccccccccccccccccccccccccccccccccc",
    "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnyyyyyyyyyyynnnnnnnnnnnnnnnkkkkkkkkkkkkknnnnnnn",
};

class FormScreen : public EntryTest {};

TEST_F(FormScreen, NewDataFileAsTheFormFirstShowsIt) {
    EXPECT_FALSE(Run({}));
    EXPECT_TRUE(
        ExpectScreen(Page(), 1, 1, kFreshForm, kFreshAttributes, kLegend, CursorAt{3, 13, true}));
}

// Names, number and footage typed, the daycare answered yes with 40 hours
// a week for 50 weeks: the form waits in the depreciation question, now in
// the edit colours the day care window leaves behind (black on light grey).
TEST_F(FormScreen, AfterTheFirstFieldsAreTyped) {
    EXPECT_FALSE(Run(
        Keys({"john", kEnter, "q",    kEnter, "public", kEnter, "123456789", kEnter, kDel,   kDel,
              kDel,   kDel,   "1850", kEnter, kDel,     kDel,   kDel,        "250",  kEnter, "Y",
              kEnter, kDel,   kDel,   "40",   kEnter,   kDel,   kDel,        "50",   kEnter})));
    EXPECT_TRUE(ExpectScreen(
        Page(), 3, 1,
        {
            " First Name:John            MI:Q  Last:Public               SSN:123-45-6789     ",
            " Footage of Home: 1,850  Footage of Office:    250 Daycare Provider? (Y/N):Y    ",
            "────────────────────────────────────────────────────────────────────────────────",
            " Take depreciation deduction on home (Y/N): Y                                   ",
            "                      Home In-Service Date: 00/00/00         ╒═══════════════╕  ",
            "           Straightline Depreciation (Y/N): N                │  Home Office  │  ",
            "       (excluding land) Cost/Basis of Home:       0.00       │  Percentage   │  ",
            "                    Mortgage Interest Paid:       0.00       │       3 %     │  ",
        },
        {
            "clllllllllllvvvvvvvvvvvvvvvclllvvclllllvvvvvvvvvvvvvvvvvvvvcllllvvvvvvvvvvvccccc",
            "cllllllllllllllllvvvvvvvvllllllllllllllllllcvvvvvvvllllllllllllllllllllllllvvvcc",
            "",
            "cllllllllllllllllllllllllllllllllllllllllllcpvvccccccccccccccccccccccccccccccccc",
            "",
            "",
            "",
            "....................................................................ppppppppp",
        },
        kLegend, CursorAt{6, 45, true}));
    EXPECT_EQ(state.record.FirstName, "John           ");
    EXPECT_EQ(state.record.HoursPerWeek, 40);
    EXPECT_EQ(state.record.WeeksPerYear, 50);
}

} // namespace
} // namespace larkspan::entry
