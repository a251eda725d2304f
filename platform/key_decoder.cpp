#include "platform/key_decoder.h"

#include "platform/cp437.h"

#include <array>
#include <cstdint>

namespace larkspan::platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Longer than any key sequence a terminal sends; a run without its final
// byte past this is noise and is dropped.
constexpr std::size_t kMaxSequence = 32;

// Modifier bits as xterm reports them (parameter value minus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

constexpr DecodedKey NeedMore() {
    return DecodedKey{0, std::nullopt};
}
constexpr DecodedKey Dropped(std::size_t consumed) {
    return DecodedKey{consumed, std::nullopt};
}
constexpr DecodedKey Got(std::size_t consumed, Key key) {
    return DecodedKey{consumed, key};
}
// The Esc key alone; whatever follows it is read as keys of its own.
constexpr DecodedKey LoneEsc() {
    return DecodedKey{1, keys::Char(keys::Esc)};
}

// A cursor or editing key, with the scan codes the PC gives it plain and
// with Ctrl held (0 where the PC has no Ctrl variant).
struct CursorKey {
    std::uint8_t plain;
    std::uint8_t ctrl;
};

constexpr CursorKey kUp{keys::Up, 141};
constexpr CursorKey kDown{keys::Down, 145};
constexpr CursorKey kLeft{keys::Left, 115};
constexpr CursorKey kRight{keys::Right, 116};
constexpr CursorKey kHome{keys::Home, 119};
constexpr CursorKey kEnd{keys::End, 117};
constexpr CursorKey kPgUp{keys::PgUp, 132};
constexpr CursorKey kPgDn{keys::PgDn, 118};
constexpr CursorKey kIns{keys::Ins, 146};
constexpr CursorKey kDel{keys::Del, 147};

Key CursorWith(CursorKey key, int modifiers) {
    if ((modifiers & kCtrl) != 0 && key.ctrl != 0) {
        return keys::Ext(key.ctrl);
    }
    return keys::Ext(key.plain);
}

// Function key n (1 to 12) with modifiers, as the PC numbers them: F1-F10 are
// 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113; F11/F12 are 133/134, then
// Shift 135/136, Ctrl 137/138, Alt 139/140.
Key FunctionKey(int n, int modifiers) {
    int variant = (modifiers & kAlt) != 0     ? 3
                  : (modifiers & kCtrl) != 0  ? 2
                  : (modifiers & kShift) != 0 ? 1
                                              : 0;
    if (n <= 10) {
        static constexpr std::array<int, 4> kBase = {59, 84, 94, 104};
        return keys::Ext(
            static_cast<std::uint8_t>(kBase[static_cast<std::size_t>(variant)] + n - 1));
    }
    return keys::Ext(static_cast<std::uint8_t>(133 + variant * 2 + (n - 11)));
}

// The key of a final letter shared by CSI and SS3 sequences, if any.
std::optional<Key> LetterKey(char final, int modifiers) {
    switch (final) {
    case 'A':
        return CursorWith(kUp, modifiers);
    case 'B':
        return CursorWith(kDown, modifiers);
    case 'C':
        return CursorWith(kRight, modifiers);
    case 'D':
        return CursorWith(kLeft, modifiers);
    case 'H':
        return CursorWith(kHome, modifiers);
    case 'F':
        return CursorWith(kEnd, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return FunctionKey(final - 'P' + 1, modifiers);
    default:
        return std::nullopt;
    }
}

// The key of "ESC [ n ~" (VT220 editing and function keys).
std::optional<Key> TildeKey(int n, int modifiers) {
    switch (n) {
    case 1:
    case 7:
        return CursorWith(kHome, modifiers);
    case 2:
        return CursorWith(kIns, modifiers);
    case 3:
        return CursorWith(kDel, modifiers);
    case 4:
    case 8:
        return CursorWith(kEnd, modifiers);
    case 5:
        return CursorWith(kPgUp, modifiers);
    case 6:
        return CursorWith(kPgDn, modifiers);
    default:
        break;
    }
    // F1-F5 are 11-15, F6-F10 17-21, F11 and F12 23 and 24.
    if (n >= 11 && n <= 15) {
        return FunctionKey(n - 10, modifiers);
    }
    if (n >= 17 && n <= 21) {
        return FunctionKey(n - 11, modifiers);
    }
    if (n == 23 || n == 24) {
        return FunctionKey(n - 12, modifiers);
    }
    return std::nullopt;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// ESC [ ... : parameters, intermediates, a final byte.
DecodedKey DecodeCsi(std::string_view in, bool complete) {
    if (in.size() < 3) {
        return complete ? LoneEsc() : NeedMore();
    }
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (in[2] == '[') {
        if (in.size() < 4) {
            return complete ? LoneEsc() : NeedMore();
        }
        if (in[3] >= 'A' && in[3] <= 'E') {
            return Got(4, FunctionKey(in[3] - 'A' + 1, 0));
        }
        return Dropped(4);
    }
    std::size_t i = 2;
    while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x30 &&
           static_cast<unsigned char>(in[i]) <= 0x3F) {
        ++i;
    }
    const std::size_t paramsEnd = i;
    while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x20 &&
           static_cast<unsigned char>(in[i]) <= 0x2F) {
        ++i;
    }
    if (i >= in.size()) {
        if (i >= kMaxSequence) {
            return Dropped(i);
        }
        return complete ? LoneEsc() : NeedMore();
    }
    const auto final = static_cast<unsigned char>(in[i]);
    if (final < 0x40 || final > 0x7E) {
        // Not a sequence after all: the Esc key, then what was typed.
        return LoneEsc();
    }
    const std::size_t length = i + 1;
    if (i != paramsEnd) {
        return Dropped(length); // intermediates: nothing a key sends
    }
    const std::string_view params = in.substr(2, paramsEnd - 2);
    if (!params.empty() && !IsDigit(static_cast<unsigned char>(params[0])) && params[0] != ';') {
        return Dropped(length); // private sequences: mouse and other reports
    }
    // The first two numbers: the key, then xterm's modifier (1 + bits).
    std::array<int, 2> number = {0, 0};
    std::size_t field = 0;
    for (char c : params) {
        if (c == ';') {
            if (++field >= number.size()) {
                break;
            }
        } else if (IsDigit(static_cast<unsigned char>(c))) {
            if (number[field] < 10000) {
                number[field] = number[field] * 10 + (c - '0');
            }
        } else {
            return Dropped(length); // sub-parameters and the like
        }
    }
    const int modifiers = number[1] > 1 ? number[1] - 1 : 0;
    std::optional<Key> key;
    if (final == '~') {
        key = TildeKey(number[0], modifiers);
    } else if (final == 'Z') {
        key = keys::Ext(15); // Shift+Tab
    } else {
        key = LetterKey(static_cast<char>(final), modifiers);
    }
    return DecodedKey{length, key};
}

// ESC O x: application cursor keys, F1-F4 and the keypad.
DecodedKey DecodeSs3(std::string_view in, bool complete) {
    std::size_t i = 2;
    int modifier = 0;
    while (i < in.size() && IsDigit(static_cast<unsigned char>(in[i])) && i < kMaxSequence) {
        modifier = modifier * 10 + (in[i] - '0');
        ++i;
    }
    if (i >= in.size()) {
        return complete ? LoneEsc() : NeedMore();
    }
    const char final = in[i];
    const std::size_t length = i + 1;
    const int modifiers = modifier > 1 ? modifier - 1 : 0;
    if (auto key = LetterKey(final, modifiers)) {
        return Got(length, *key);
    }
    if (final == 'M') {
        return Got(length, keys::Char(keys::Enter)); // keypad Enter
    }
    // Keypad in application mode: j * k + l , m - n . o / p-y 0-9, X =.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        return Got(length, keys::Char(static_cast<unsigned char>(
                               kKeypad[static_cast<std::size_t>(final - 'j')])));
    }
    if (final == 'X') {
        return Got(length, keys::Char('='));
    }
    return LoneEsc();
}

// A typed character beyond ASCII: the code page 437 character with that
// glyph. Glyphs of the control codes are not typed as controls: "♪" must
// not act as Enter.
std::optional<Key> TypedCharacter(char32_t c) {
    auto code = UnicodeToCp437(c);
    if (!code || *code < 0x80) {
        return std::nullopt;
    }
    return keys::Char(*code);
}

DecodedKey DecodeUtf8(std::string_view in, bool complete) {
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0FU;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07U;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return Dropped(1);
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= in.size()) {
            return complete ? Dropped(k) : NeedMore();
        }
        const auto b = static_cast<unsigned char>(in[k]);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (b < min || b > max) {
            return Dropped(k);
        }
        c = (c << 6) | (b & 0x3FU);
    }
    return DecodedKey{length, TypedCharacter(c)};
}

} // namespace

DecodedKey DecodeKey(std::string_view input, bool complete, InputEncoding encoding) {
    if (input.empty()) {
        return NeedMore();
    }
    const auto b = static_cast<unsigned char>(input[0]);
    if (b == kEsc) {
        if (input.size() < 2) {
            return complete ? LoneEsc() : NeedMore();
        }
        if (input[1] == '[') {
            return DecodeCsi(input, complete);
        }
        if (input[1] == 'O') {
            return DecodeSs3(input, complete);
        }
        return LoneEsc();
    }
    switch (b) {
    case 0x7F: // what most terminals send for Backspace
    case 0x08:
        return Got(1, keys::Char(keys::Backspace));
    case '\r':
    case '\n':
        return Got(1, keys::Char(keys::Enter));
    case 0x00: // Ctrl+Space: the program has no use for it
        return Dropped(1);
    default:
        break;
    }
    if (b < 0x80) {
        return Got(1, keys::Char(b)); // printable, Tab and the other Ctrl keys
    }
    if (encoding == InputEncoding::Latin1) {
        if (b < 0xA0) {
            return Dropped(1); // C1 controls
        }
        return DecodedKey{1, TypedCharacter(static_cast<char32_t>(b))};
    }
    return DecodeUtf8(input, complete);
}

std::vector<Key> KeyDecoder::Decode(bool complete) {
    std::vector<Key> keys;
    std::size_t used = 0;
    while (used < held_.size()) {
        const DecodedKey step =
            DecodeKey(std::string_view(held_).substr(used), complete, encoding_);
        if (step.consumed == 0) {
            break;
        }
        used += step.consumed;
        if (step.key) {
            keys.push_back(*step.key);
        }
    }
    held_.erase(0, used);
    return keys;
}

} // namespace larkspan::platform
