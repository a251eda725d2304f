// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/window.h"

#include "screen/video.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace larkspan::screen {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// Draws a framed window, with an optional title and shadow, straight into the console's video
// page. WINDOW takes the given rectangle as the interior and hands it to DrawBox, which builds
// each row as a string and has PutRow clip it to the screen. The frame lies one cell outside the
// interior, and DrawShadow then recolours cells beyond the frame without changing their
// characters. What the window covers is not kept, so a caller that wants it back must save it
// first.
constexpr std::uint8_t kBlackShadow = 0x00;
// Dark grey on black leaves the characters under the shadow readable; attribute 0 hides them as
// black on black.
constexpr std::uint8_t kGreyShadow = 0x08;

// One side character serves both edges. The rows of kFrames fill these members by position, so
// their order matters.
struct FrameChars {
    std::uint8_t topLeft, top, topRight, side, bottomLeft, bottom, bottomRight;
};

// Frame styles 0 to 4: blank, single, double, double sides, double top and bottom.
constexpr std::array<FrameChars, 5> kFrames = {{
    {' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {218, 196, 191, 179, 192, 196, 217},
    {201, 205, 187, 186, 200, 205, 188},
    {214, 196, 183, 186, 211, 196, 189},
    {213, 205, 184, 179, 212, 205, 190},
}};

// The interior of the window being drawn.
struct Box {
    int top, left, bottom, right;
};

// Writes one row string of a window. Unlike plain write text it never runs
// on into the next row: whatever lies beyond the screen's edges is clipped.
void PutRow(ScreenPage& page, std::string_view text, int row, int column, std::uint8_t attribute) {
    if (row < 1 || row > kScreenRows) {
        return;
    }
    const long long start = column;
    // A text "ABCDE" at column -1 gives first 1 and last 3, and c - start picks indexes 2 to 4:
    // "CDE" lands in columns 1 to 3. An empty text makes last smaller than first, so nothing is
    // written.
    const long long first = std::max<long long>(1, start);
    const long long last =
        std::min<long long>(kScreenColumns, start + static_cast<long long>(text.size()) - 1);
    for (long long c = first; c <= last; ++c) {
        page.At(row, static_cast<int>(c)) =
            Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(c - start)]), attribute};
    }
}

// The width is that of the interior; the two extra characters are the edges.
std::string FrameLine(int width, std::uint8_t left, std::uint8_t middle, std::uint8_t right) {
    std::string line(static_cast<std::size_t>(width) + 2, static_cast<char>(middle));
    line.front() = static_cast<char>(left);
    line.back() = static_cast<char>(right);
    return line;
}

// For an interior of rows 5 to 10 and columns 20 to 40 the frame covers rows 4 to 11 and columns
// 19 to 41. The right shadow then takes columns 42 and 43 in rows 5 to 12, and columns 21 to 42 of
// row 12. The left one takes columns 17 and 18 in rows 5 to 11, and columns 17 to 39 of row 12.
// ColorArea cuts off what leaves the page.
void DrawShadow(ScreenPage& page, const Box& box, Shadow shadow) {
    switch (shadow) {
    case Shadow::None:
        return;
    case Shadow::GreyLowerRight:
        ColorArea(page, box.top, box.right + 2, box.bottom + 2, box.right + 3, kGreyShadow);
        ColorArea(page, box.bottom + 2, box.left + 1, box.bottom + 2, box.right + 2, kGreyShadow);
        return;
    case Shadow::Black:
    case Shadow::GreyLowerLeft: {
        const std::uint8_t attribute = shadow == Shadow::Black ? kBlackShadow : kGreyShadow;
        ColorArea(page, box.top, box.left - 3, box.bottom + 1, box.left - 2, attribute);
        ColorArea(page, box.bottom + 2, box.left - 3, box.bottom + 2, box.right - 1, attribute);
        return;
    }
    }
}

const FrameChars& CharsOf(Frame frame) {
    const auto index = static_cast<std::size_t>(frame);
    // A frame value outside the table draws as style 0, the blank frame.
    return index < kFrames.size() ? kFrames.at(index) : kFrames.front();
}

void DrawBox(ScreenPage& page, const WindowSpec& window, const Box& box) {
    const FrameChars& frame = CharsOf(window.frame);
    const std::uint8_t attribute = Attribute(window.foreground, window.background);
    const int width = box.right - box.left + 1;

    std::string top = FrameLine(width, frame.topLeft, frame.top, frame.topRight);
    // An interior 10 wide takes a title of up to 7 characters: with its brackets it fills 9 cells
    // and leaves one of the frame line. A longer title is left out whole. The signed comparison
    // keeps a width below 3 from wrapping into a huge limit.
    const bool titleShown = !window.title.empty() && static_cast<long long>(window.title.size()) <=
                                                         static_cast<long long>(width) - 3;
    if (titleShown) {
        top.replace(1, window.title.size() + 2, "[" + window.title + "]");
    }
    PutRow(page, top, box.top - 1, box.left - 1, attribute);
    // Only the title's letters are written again, so the brackets keep the frame's colour.
    if (titleShown && window.titleColour) {
        PutRow(page, window.title, box.top - 1, box.left + 1,
               Attribute(*window.titleColour, window.background));
    }

    const std::string side = FrameLine(width, frame.side, ' ', frame.side);
    for (int row = box.top; row <= box.bottom; ++row) {
        PutRow(page, side, row, box.left - 1, attribute);
    }
    PutRow(page, FrameLine(width, frame.bottomLeft, frame.bottom, frame.bottomRight),
           box.bottom + 1, box.left - 1, attribute);

    DrawShadow(page, box, window.shadow);
}

} // namespace

void WINDOW(Console& console, const WindowSpec& window) {
    ScreenPage& page = console.Video();
    // The cursor is hidden even when the rectangle is inside out and nothing is drawn.
    page.cursorVisible = false;
    // A window needs at least one interior cell; one turned inside out has
    // nothing to draw.
    const Box box{window.top, window.left, window.bottom, window.right};
    if (box.bottom >= box.top && box.right >= box.left) {
        DrawBox(page, window, box);
    }
}

} // namespace larkspan::screen
