#include "platform/terminal/colour_fallback.h"

namespace larkspan::platform {

namespace {

constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;

bool Light(int bios) {
    return bios == kLightGrey || bios > kDarkGrey;
}

} // namespace

CellLook LookFor(std::uint8_t attribute, bool blinking, ColourDepth depth) {
    const int foreground = attribute & 0x0F;
    const int background = blinking ? (attribute >> 4) & 0x07 : attribute >> 4;
    CellLook look;
    look.blink = blinking && (attribute & 0x80) != 0;
    switch (depth) {
    case ColourDepth::Sixteen:
        look.foreground = AnsiFromBios(foreground);
        look.background = AnsiFromBios(background);
        break;
    case ColourDepth::Eight: {
        int dark = foreground & 7;
        const int back = background & 7;
        look.bold = foreground >= 8;
        if (dark == back && foreground != background) {
            dark = back == kLightGrey ? 0 : kLightGrey;
        }
        look.foreground = AnsiFromBios(dark);
        look.background = AnsiFromBios(back);
        break;
    }
    case ColourDepth::None:
        look.hidden = foreground == background;
        look.reverse = Light(background);
        look.bold = !look.reverse && !look.hidden && foreground > kDarkGrey;
        break;
    }
    return look;
}

} // namespace larkspan::platform
