// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/colours.h"

#include <cstddef>

namespace larkspan::state {

// Builds a whole colour map from kColorMapTable, or changes part of an existing one; either way
// the caller gets a copy to store.
ColorMapSlots ColorMapFor(int monochrome) {
    ColorMapSlots map{};
    for (std::size_t slot = 0; slot < map.size(); ++slot) {
        map.at(slot) =
            monochrome != 0 ? kColorMapTable.at(slot).monochrome : kColorMapTable.at(slot).colour;
    }
    return map;
}

ColorMapSlots SwitchedColorMap(ColorMapSlots map, bool monochrome) {
    for (std::size_t slot = 0; slot < map.size(); ++slot) {
        const SlotColour& entry = kColorMapTable.at(slot);
        // Switching to monochrome turns slot 2 from 2 to 7 but leaves slot 5 at 5.
        if (entry.switchedAtOnce) {
            map.at(slot) = monochrome ? entry.monochrome : entry.colour;
        }
    }
    return map;
}

} // namespace larkspan::state
