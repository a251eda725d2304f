// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// screen_pictures FOLDER [ICON]: draws the README's pictures of the main
// screens as PNG files in FOLDER (and the desktop entry's icon, the title
// screen's big L, into the PNG file ICON), from the program's own pages: the program runs on the
// scripted console with the shipped settings and a fixed date, each picture
// is the page at the moment its keys run out, drawn cell by cell in the VGA
// text mode's 9 x 16 character cells with the console font Uni2-VGA16 and
// the 16 colours of the VGA palette. `make pictures` runs it.

#include "config/settings_file.h"
#include "platform/console/cp437.h"
#include "platform/console/scripted_console.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/program_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace larkspan;
using platform::Key;
using platform::keys::Char;

namespace fs = std::filesystem;

// The pictures: one row each, the file's name, what it shows (the README's
// caption) and the keys that lead there from the start of the program.
struct Picture {
    const char* file;
    const char* caption;
    std::vector<Key> keys;
};

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> kPictures = {
        {"title", "The title screen", {}},
        {"main-menu", "The main menu", {Char(' '), Char(' ')}},
        // Item 2 asks for a taxpayer's file first: SMITH, made new; then a
        // name typed into the first fields.
        {"data-entry",
         "The data entry form",
         {Char(' '),
          Char(' '),
          Char('2'),
          Char('S'),
          Char('M'),
          Char('I'),
          Char('T'),
          Char('H'),
          Char(platform::keys::Enter),
          Char('Y'),
          Char('J'),
          Char('o'),
          Char('h'),
          Char('n'),
          Char(platform::keys::Enter),
          Char('Q'),
          Char(platform::keys::Enter),
          Char('P'),
          Char('u'),
          Char('b'),
          Char('l'),
          Char('i'),
          Char('c'),
          Char(platform::keys::Enter)}},
        // Item 3 asks for a taxpayer's file first: SMITH, made new.
        {"print-reports",
         "Print Reports",
         {Char(' '), Char(' '), Char('3'), Char('S'), Char('M'), Char('I'), Char('T'), Char('H'),
          Char(platform::keys::Enter), Char('Y')}},
    };
    return kPictures;
}

constexpr const char* kFont = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// The VGA palette of the 16 text colours, as RGB.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A console font in PSF 1 form: 8 pixels wide, `height` rows per glyph,
// one byte per row, with its table of the Unicode characters each shows.
struct Font {
    int height = 0;
    std::vector<std::uint8_t> glyphs;
    std::map<char32_t, int> glyphOf;

    static Font Load(const char* path) {
        gzFile in = gzopen(path, "rb");
        if (in == nullptr) {
            throw std::runtime_error(std::string("cannot open the font ") + path);
        }
        std::vector<std::uint8_t> bytes;
        std::array<std::uint8_t, 8192> buffer{};
        int got = 0;
        while ((got = gzread(in, buffer.data(), buffer.size())) > 0) {
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
        }
        gzclose(in);
        if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
            throw std::runtime_error(std::string(path) + " is not a PSF 1 font");
        }
        Font font;
        const int count = (bytes[2] & 1) != 0 ? 512 : 256;
        font.height = bytes[3];
        const std::size_t table = 4 + static_cast<std::size_t>(count * font.height);
        if ((bytes[2] & 2) == 0 || bytes.size() < table) {
            throw std::runtime_error(std::string(path) + " has no Unicode table");
        }
        font.glyphs.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(table));
        // Per glyph: its characters (16 bits each), sequences after 0xFFFE,
        // 0xFFFF at the end.
        int glyph = 0;
        bool inSequence = false;
        for (std::size_t at = table; at + 1 < bytes.size() && glyph < count; at += 2) {
            const char32_t c = bytes[at] | (bytes[at + 1] << 8);
            if (c == 0xFFFF) {
                ++glyph;
                inSequence = false;
            } else if (c == 0xFFFE) {
                inSequence = true;
            } else if (!inSequence) {
                font.glyphOf.emplace(c, glyph);
            }
        }
        return font;
    }

    // Whether pixel (x, y) of the glyph for `c` is set; `c` missing shows '?'.
    [[nodiscard]] std::uint8_t Row(char32_t c, int y) const {
        auto found = glyphOf.find(c);
        if (found == glyphOf.end()) {
            found = glyphOf.find(U'?');
        }
        const int glyph = found == glyphOf.end() ? 0 : found->second;
        return glyphs[(static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height)) +
                      static_cast<std::size_t>(y)];
    }
};

// The block elements, drawn as the PC's character generator has them (the
// font lacks some): whether pixel (x, y) of a 9 x 16 cell is set.
std::optional<bool> BlockPixel(char32_t c, int x, int y) {
    switch (c) {
    case U'█':
        return true;
    case U'▀':
        return y < kCellHeight / 2;
    case U'▄':
        return y >= kCellHeight / 2;
    case U'▌':
        return x < 4;
    case U'▐':
        return x >= 4;
    case U'░':
        return (y % 4 == 0 && x % 4 == 0) || (y % 4 == 2 && x % 4 == 2);
    case U'▒':
        return (x + y) % 2 == 0;
    case U'▓':
        return !((y % 4 == 0 && x % 4 == 0) || (y % 4 == 2 && x % 4 == 2));
    default:
        return std::nullopt;
    }
}

// The page as colour indexes, one byte per pixel, row by row.
std::vector<std::uint8_t> Draw(const platform::ScreenPage& page, const Font& font) {
    const int width = platform::kScreenColumns * kCellWidth;
    std::vector<std::uint8_t> pixels(
        static_cast<std::size_t>(width * platform::kScreenRows * kCellHeight));
    for (int row = 1; row <= platform::kScreenRows; ++row) {
        for (int column = 1; column <= platform::kScreenColumns; ++column) {
            const platform::Cell& cell = page.At(row, column);
            const int foreground = cell.attr & 0x0F;
            const int background = page.blinking ? (cell.attr >> 4) & 7 : cell.attr >> 4;
            const char32_t c = platform::Cp437ToUnicode(cell.ch);
            const bool cursorHere =
                page.cursorVisible && page.cursorRow == row && page.cursorColumn == column;
            for (int y = 0; y < kCellHeight; ++y) {
                const std::uint8_t bits = font.Row(c, y);
                for (int x = 0; x < kCellWidth; ++x) {
                    bool set = false;
                    if (auto block = BlockPixel(c, x, y)) {
                        set = *block;
                    } else if (x < 8) {
                        set = (bits & (0x80 >> x)) != 0;
                    } else {
                        // The ninth column repeats the eighth for the line
                        // drawing characters, as on the VGA.
                        set = cell.ch >= 0xC0 && cell.ch <= 0xDF && (bits & 1) != 0;
                    }
                    if (cursorHere && y >= kCellHeight - 2) {
                        set = true;
                    }
                    const int offset =
                        ((row - 1) * kCellHeight + y) * width + (column - 1) * kCellWidth + x;
                    const auto at = static_cast<std::size_t>(offset);
                    pixels[at] = static_cast<std::uint8_t>(set ? foreground : background);
                }
            }
        }
    }
    return pixels;
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        png += static_cast<char>((length >> shift) & 0xFF);
    }
    const std::string body = std::string(type, 4) + data;
    png += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) {
        png += static_cast<char>((crc >> shift) & 0xFF);
    }
}

// An 8-bit paletted PNG of the 16 colours.
std::string Png(const std::vector<std::uint8_t>& pixels, int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    header += std::string{8, 3, 0, 0, 0}; // 8 bits, palette, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    std::string palette;
    for (const auto& colour : kPalette) {
        palette.append(colour.begin(), colour.end());
    }
    Chunk(png, "PLTE", palette);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        raw.append(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                   pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress the picture");
    }
    packed.resize(size);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

// The cells of a big letter of the title screen: the character generator's
// full and half blocks.
bool IsBlock(std::uint8_t ch) {
    constexpr std::uint8_t kFirstBlock = 0xDB; // full block; 0xDC-0xDF the halves
    constexpr std::uint8_t kLastBlock = 0xDF;
    return ch >= kFirstBlock && ch <= kLastBlock;
}

// The desktop entry's icon: the first big letter of the title page (the L
// of LARKSPAN), in its colours, in the middle of a square of the page's
// own background, `size` pixels a side.
std::vector<std::uint8_t> Icon(const platform::ScreenPage& page, const Font& font, int size) {
    // The letter: from the first column holding a block to the next column
    // without one, and the rows its blocks span.
    int first = 0;
    for (int column = 1; column <= platform::kScreenColumns && first == 0; ++column) {
        for (int row = 1; row <= platform::kScreenRows; ++row) {
            if (IsBlock(page.At(row, column).ch)) {
                first = column;
                break;
            }
        }
    }
    if (first == 0) {
        throw std::runtime_error("the title page has no big letter");
    }
    int last = first;
    int top = platform::kScreenRows;
    int bottom = 1;
    for (int column = first; column <= platform::kScreenColumns; ++column) {
        bool any = false;
        for (int row = 1; row <= platform::kScreenRows; ++row) {
            if (IsBlock(page.At(row, column).ch)) {
                any = true;
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        if (!any) {
            break;
        }
        last = column;
    }
    const std::vector<std::uint8_t> pixels = Draw(page, font);
    const int pageWidth = platform::kScreenColumns * kCellWidth;
    const int left = (first - 1) * kCellWidth;
    const int width = (last - first + 1) * kCellWidth;
    const int upper = (top - 1) * kCellHeight;
    const int height = (bottom - top + 1) * kCellHeight;
    if (width > size || height > size) {
        throw std::runtime_error("the big letter is larger than the icon");
    }
    const std::uint8_t background = page.At(top, first).attr >> 4;
    std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                   background);
    const int offsetX = (size - width) / 2;
    const int offsetY = (size - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            icon[static_cast<std::size_t>(((offsetY + y) * size) + offsetX + x)] =
                pixels[static_cast<std::size_t>(((upper + y) * pageWidth) + left + x)];
        }
    }
    return icon;
}

// The page the program shows once `keys` are used up, run in `folder` (the
// shipped files copied there) on 31 December 1990.
platform::ScreenPage PageAfter(const std::vector<Key>& keys, const fs::path& folder) {
    platform::ScriptedConsole console;
    console.SetToday({1990, 12, 31});
    for (Key key : keys) {
        console.Press(key);
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    state::ProgramState state(console);
    state.settings = config::ReadSettingsFile(config::kSettingsFileName);
    // The functions of the main menu, as the program wires them.
    const shell::MenuFunctions functions = shell::ProgramFunctions();
    try {
        shell::StartUp(state);
        shell::RunMainMenu(state, functions);
    } catch (const platform::ScriptExhausted&) {
    }
    fs::current_path(previous);
    return console.Video();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: screen_pictures FOLDER [ICON]\n");
        return 2;
    }
    try {
        const fs::path out = fs::absolute(argv[1]);
        fs::create_directories(out);
        const Font font = Font::Load(kFont);
        for (const Picture& picture : Pictures()) {
            // A fresh folder each, so that no picture sees another's files.
            const fs::path folder =
                fs::temp_directory_path() / ("larkspan-picture-" + std::string(picture.file));
            fs::remove_all(folder);
            fs::create_directories(folder);
            for (const auto& entry :
                 fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
                fs::copy_file(entry.path(), folder / entry.path().filename());
            }
            const platform::ScreenPage page = PageAfter(picture.keys, folder);
            fs::remove_all(folder);
            const int width = platform::kScreenColumns * kCellWidth;
            const int height = platform::kScreenRows * kCellHeight;
            const fs::path file = out / (std::string(picture.file) + ".png");
            std::ofstream(file, std::ios::binary) << Png(Draw(page, font), width, height);
            std::printf("%s  %s\n", file.string().c_str(), picture.caption);
            if (argc == 3 && std::string(picture.file) == "title") {
                // A size of the icon theme's folders that holds the letter.
                constexpr int kIconSize = 128;
                std::ofstream(argv[2], std::ios::binary)
                    << Png(Icon(page, font, kIconSize), kIconSize, kIconSize);
                std::printf("%s  the desktop entry's icon\n", argv[2]);
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screen_pictures: %s\n", error.what());
        return 1;
    }
}
