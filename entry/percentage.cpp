// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/percentage.h"

#include "core/number_format.h"
#include "core/single.h"

#include <string>

namespace larkspan::entry {

namespace {

using state::At;
namespace roles = state::roles;

// 52 weeks of 168 hours.
constexpr double kHoursInYear = 8736;

constexpr At kNumber{10, 69};
constexpr std::size_t kRoom = 9; // the box's interior from the number to its right edge, column 77

} // namespace

float HomeOfficePercentage(const record::TaxRecord& r) {
    if (r.HomeArea == 0) {
        return 0;
    }
    const double office = r.OfficeArea;
    const double home = r.HomeArea;
    if (r.HoursPerWeek != 0 && r.WeeksPerYear != 0) {
        const double hours = static_cast<double>(r.HoursPerWeek) * r.WeeksPerYear;
        return core::ToSingle(office / (home * kHoursInYear) * hours * 100);
    }
    return core::ToSingle(office / home * 100);
}

void DrawPercentageBox(state::ProgramState& state) {
    DrawWindow(state, {.top = 8,
                       .left = 63,
                       .bottom = 10,
                       .right = 77,
                       .frame = screen::Frame::DoubleTopBottom,
                       .colours = roles::kPercentageBox,
                       .shadow = screen::Shadow::GreyLowerLeft});
    WriteInSlots(state, "Home Office", At{8, 65}, roles::kDialogText);
    WriteInSlots(state, "Percentage", At{9, 65}, roles::kDialogText);
    ShowPercentage(state);
}

void ShowPercentage(state::ProgramState& state) {
    // The sign follows the number, and the rest of the row is cleared, so a
    // shorter number never leaves digits of a longer one (an overflowing
    // "%100") behind it.
    std::string text = core::NumberFormat("##", HomeOfficePercentage(state.record)) + " %";
    if (text.size() < kRoom) {
        text.append(kRoom - text.size(), ' ');
    }
    WriteInSlots(state, text, kNumber, roles::kDialog);
}

} // namespace larkspan::entry
