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

constexpr std::uint8_t kLightShade = 176;
constexpr std::uint8_t kBlackShadow = 0x00;
constexpr std::uint8_t kGreyShadow = 0x08;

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

// The interior of the box being drawn; the opening draws ever larger ones.
struct Box {
    int top, left, bottom, right;
    friend bool operator==(const Box&, const Box&) = default;
};

// Writes one row string of a window. Unlike plain write text it never runs
// on into the next row: whatever lies beyond the screen's edges is clipped.
void PutRow(ScreenPage& page, std::string_view text, int row, int column, std::uint8_t attribute) {
    if (row < 1 || row > kScreenRows) {
        return;
    }
    const long long start = column;
    const long long first = std::max<long long>(1, start);
    const long long last =
        std::min<long long>(kScreenColumns, start + static_cast<long long>(text.size()) - 1);
    for (long long c = first; c <= last; ++c) {
        page.At(row, static_cast<int>(c)) =
            Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(c - start)]), attribute};
    }
}

std::string FrameLine(int width, std::uint8_t left, std::uint8_t middle, std::uint8_t right) {
    std::string line(static_cast<std::size_t>(width) + 2, static_cast<char>(middle));
    line.front() = static_cast<char>(left);
    line.back() = static_cast<char>(right);
    return line;
}

void DrawShadow(ScreenPage& page, const Box& box, int shadow) {
    if (shadow == 0) {
        return;
    }
    if (shadow <= -3) {
        ColorArea(page, box.top, box.right + 2, box.bottom + 2, box.right + 3, kGreyShadow);
        ColorArea(page, box.bottom + 2, box.left + 1, box.bottom + 2, box.right + 2, kGreyShadow);
        return;
    }
    if (shadow < 0) {
        const std::uint8_t attribute = shadow == -1 ? kBlackShadow : kGreyShadow;
        ColorArea(page, box.top, box.left - 3, box.bottom + 1, box.left - 2, attribute);
        ColorArea(page, box.bottom + 2, box.left - 3, box.bottom + 2, box.right - 1, attribute);
        return;
    }
    // A positive shadow is the attribute of light-shade characters.
    const auto attribute = static_cast<std::uint8_t>(shadow & 0xFF);
    const std::string side(2, static_cast<char>(kLightShade));
    for (int row = box.top; row <= box.bottom + 1; ++row) {
        PutRow(page, side, row, box.left - 3, attribute);
    }
    const std::string under(static_cast<std::size_t>(box.right - box.left) + 3,
                            static_cast<char>(kLightShade));
    PutRow(page, under, box.bottom + 2, box.left - 3, attribute);
}

void DrawBox(ScreenPage& page, const WindowSpec& window, const Box& box) {
    const FrameChars& frame = kFrames[static_cast<std::size_t>(window.FrameStyle)];
    const std::uint8_t attribute = Attribute(window.Foreground, window.Background);
    const int width = box.right - box.left + 1;

    std::string top = FrameLine(width, frame.topLeft, frame.top, frame.topRight);
    const bool titleShown = !window.Title.empty() && static_cast<long long>(window.Title.size()) <=
                                                         static_cast<long long>(width) - 3;
    if (titleShown) {
        top.replace(1, window.Title.size() + 2, "[" + window.Title + "]");
    }
    PutRow(page, top, box.top - 1, box.left - 1, attribute);
    if (titleShown && window.TitleColour != -1) {
        const std::uint8_t titleAttribute =
            window.TitleColour < 32 ? Attribute(window.TitleColour, window.Background)
                                    : static_cast<std::uint8_t>(window.TitleColour & 0xFF);
        PutRow(page, window.Title, box.top - 1, box.left + 1, titleAttribute);
    }

    const std::string side = FrameLine(width, frame.side, ' ', frame.side);
    for (int row = box.top; row <= box.bottom; ++row) {
        PutRow(page, side, row, box.left - 1, attribute);
    }
    PutRow(page, FrameLine(width, frame.bottomLeft, frame.bottom, frame.bottomRight),
           box.bottom + 1, box.left - 1, attribute);

    DrawShadow(page, box, window.Shadow);
}

// Grows the window from its centre: three columns to each side and one row
// up and down at a time, each step drawn in full.
void Open(Console& console, const WindowSpec& window, const Box& final) {
    const int width = final.right - final.left + 1;
    const int height = final.bottom - final.top + 1;
    Box box{final.top + height / 2, final.left + width / 2, final.bottom - height / 2,
            final.right - width / 2};
    do {
        if (box.left > final.left) {
            box.left = std::max(box.left - 3, final.left);
        }
        if (box.right < final.right) {
            box.right = std::min(box.right + 3, final.right);
        }
        if (box.top > final.top) {
            --box.top;
        }
        if (box.bottom < final.bottom) {
            ++box.bottom;
        }
        DrawBox(console.Video(), window, box);
        if (window.OpeningDelay > 0) {
            Delay(console, static_cast<std::uint32_t>(window.OpeningDelay));
        }
    } while (box != final);
}

} // namespace

void WINDOW(Console& console, WindowSpec& window) {
    ScreenPage& page = console.Video();
    page.cursorVisible = false;
    if (window.FrameStyle < 0 || window.FrameStyle > 4) {
        window.FrameStyle = 0;
    }
    // A window needs at least one interior cell; one turned inside out has
    // nothing to draw, and its opening would never reach its final size.
    const Box final{window.Top, window.Left, window.Bottom, window.Right};
    if (final.bottom >= final.top && final.right >= final.left) {
        if (window.OpeningDelay == 0) {
            DrawBox(page, window, final);
        } else {
            Open(console, window, final);
        }
    }
    window.Title.clear();
    window.Shadow = 0;
    window.OpeningDelay = 0;
}

} // namespace larkspan::screen
