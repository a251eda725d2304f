// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/key_decoder.h"

#include "platform/console/cp437.h"

#include <array>
#include <cstdint>

namespace larkspan::platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Parameter and intermediate bytes of a sequence: more than this, and it is
// no key any terminal sends. Such a sequence is dropped whole, up to its
// final byte, however it arrives.
constexpr std::size_t kLongestRun = 32;
// A number of a sequence stops growing here: no key has a larger one.
constexpr int kLargestNumber = 10000;
// xterm's modifier parameter is 1 plus the bits of Shift, Alt, Ctrl, Meta.
constexpr int kLargestModifier = 16;

// Modifier bits as xterm reports them (parameter value minus one). Meta
// counts as Alt: the PC has no Meta key.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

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

bool HasAlt(int modifiers) {
    return (modifiers & (kAlt | kMeta)) != 0;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Parameter and intermediate bytes, which run on until a final byte.
bool IsRunByte(unsigned char c) {
    return c >= 0x20 && c <= 0x3F;
}
bool IsFinalByte(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

// A number of a sequence, growing by one digit.
int WithDigit(int number, char digit) {
    return number < kLargestNumber ? number * 10 + (digit - '0') : number;
}

// A cursor or editing key, with the scan codes the PC gives it plain, with
// Ctrl held and with Alt held (0 where the PC has no such variant).
struct CursorKey {
    std::uint8_t plain;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

constexpr CursorKey kUp{keys::Up, 141, 152};
constexpr CursorKey kDown{keys::Down, 145, 160};
constexpr CursorKey kLeft{keys::Left, 115, 155};
constexpr CursorKey kRight{keys::Right, 116, 157};
constexpr CursorKey kHome{keys::Home, 119, 151};
constexpr CursorKey kEnd{keys::End, 117, 159};
constexpr CursorKey kPgUp{keys::PgUp, 132, 153};
constexpr CursorKey kPgDn{keys::PgDn, 118, 161};
constexpr CursorKey kIns{keys::Ins, 146, 162};
constexpr CursorKey kDel{keys::Del, 147, 163};

// Alt wins over Ctrl, as it does for the function keys; Shift leaves a
// cursor key as it is.
Key CursorWith(CursorKey key, int modifiers) {
    if (HasAlt(modifiers) && key.alt != 0) {
        return keys::Ext(key.alt);
    }
    if ((modifiers & kCtrl) != 0 && key.ctrl != 0) {
        return keys::Ext(key.ctrl);
    }
    return keys::Ext(key.plain);
}

// Function key n (1 to 12) with modifiers, as the PC numbers them: F1-F10 are
// 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113; F11/F12 are 133/134, then
// Shift 135/136, Ctrl 137/138, Alt 139/140.
Key FunctionKey(int n, int modifiers) {
    int variant = HasAlt(modifiers)           ? 3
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

// Alt with a typing key: the PC gives the key's scan code, the same with
// Shift or without. The scan codes run along the rows of the keyboard
// (US layout), so each row is its keys left to right, unshifted and
// shifted, and the code of its first key.
struct AltRow {
    std::string_view plain;
    std::string_view shifted;
    std::uint8_t first;
};
constexpr std::array kAltRows = {
    AltRow{"1234567890-=", "!@#$%^&*()_+", 120}, // Alt+1 120 ... Alt+0 129, Alt+= 131
    AltRow{"qwertyuiop[]", "QWERTYUIOP{}", 16},  // Alt+Q 16 ... Alt+P 25, Alt+] 27
    AltRow{"asdfghjkl;'`", "ASDFGHJKL:\"~", 30}, // Alt+A 30 ... Alt+L 38, Alt+` 41
    AltRow{"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},   // Alt+\ 43, Alt+Z 44 ... Alt+/ 53
};
constexpr std::uint8_t kAltBackspace = 14;
constexpr std::uint8_t kAltEnter = 28;
constexpr std::uint8_t kAltTab = 165;

// The key of Alt with the key that sends byte c, if the PC has one.
std::optional<Key> AltKey(unsigned char c) {
    for (const AltRow& row : kAltRows) {
        for (std::string_view keysOfRow : {row.plain, row.shifted}) {
            if (auto at = keysOfRow.find(static_cast<char>(c)); at != std::string_view::npos) {
                return keys::Ext(static_cast<std::uint8_t>(row.first + at));
            }
        }
    }
    switch (c) {
    case 0x7F:
    case 0x08:
        return keys::Ext(kAltBackspace);
    case '\r':
    case '\n':
        return keys::Ext(kAltEnter);
    case '\t':
        return keys::Ext(kAltTab);
    case ' ':
        return keys::Char(' '); // Alt+Space types a blank on the PC
    default:
        return std::nullopt;
    }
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

// The run of parameter and intermediate bytes from `start`, and how it
// ends. `outcome` is set when that alone decides: more is needed, or the
// bytes are dropped (an overlong run, or one broken off by a byte that is a
// key of its own). `bare` is set when neither a run nor a final byte follows:
// the bytes before `start` are no sequence. Otherwise in[end] is the final byte.
struct Run {
    std::size_t end = 0;
    std::optional<DecodedKey> outcome;
    bool bare = false;
};

Run EndOfRun(std::string_view in, std::size_t start, bool complete) {
    std::size_t i = start;
    while (i < in.size() && IsRunByte(static_cast<unsigned char>(in[i]))) {
        ++i;
    }
    const std::size_t length = i - start;
    if (i >= in.size()) {
        if (length > kLongestRun) {
            return Run{i, DecodedKey{i, std::nullopt, true}};
        }
        if (!complete) {
            return Run{i, NeedMore()};
        }
        if (length == 0) {
            return Run{i, std::nullopt, true};
        }
        return Run{i, Dropped(i)}; // cut short: none of it is typing
    }
    const bool final = IsFinalByte(static_cast<unsigned char>(in[i]));
    if (length > kLongestRun) {
        return Run{i, Dropped(final ? i + 1 : i)};
    }
    if (!final) {
        if (length == 0) {
            return Run{i, std::nullopt, true};
        }
        return Run{i, Dropped(i)}; // broken off: what broke it is a key
    }
    return Run{i, std::nullopt};
}

// ESC [ ... : parameters, intermediates, a final byte. Empty when "ESC ["
// is followed by no sequence at all (Alt+[, or the Esc key).
std::optional<DecodedKey> DecodeCsi(std::string_view in, bool complete, int extraModifiers) {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (in.size() >= 3 && in[2] == '[') {
        if (in.size() < 4) {
            return complete ? std::nullopt : std::optional(NeedMore());
        }
        if (in[3] >= 'A' && in[3] <= 'E') {
            return Got(4, FunctionKey(in[3] - 'A' + 1, extraModifiers));
        }
        return Dropped(4);
    }
    const Run run = EndOfRun(in, 2, complete);
    if (run.bare) {
        return std::nullopt;
    }
    if (run.outcome) {
        return run.outcome;
    }
    const auto final = static_cast<unsigned char>(in[run.end]);
    const std::size_t length = run.end + 1;
    const std::string_view params = in.substr(2, run.end - 2);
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
            number[field] = WithDigit(number[field], c);
        } else {
            // Intermediates and sub-parameters: nothing a key sends.
            return Dropped(length);
        }
    }
    if (number[1] > kLargestModifier) {
        return Dropped(length);
    }
    const int modifiers = (number[1] > 1 ? number[1] - 1 : 0) | extraModifiers;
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

// ESC O x: application cursor keys, F1-F4 and the keypad; old xterms put a
// modifier before x. Empty when "ESC O" is followed by no sequence at all.
std::optional<DecodedKey> DecodeSs3(std::string_view in, bool complete, int extraModifiers) {
    const Run run = EndOfRun(in, 2, complete);
    if (run.bare) {
        return std::nullopt;
    }
    if (run.outcome) {
        return run.outcome;
    }
    const std::size_t length = run.end + 1;
    int modifier = 0;
    for (char c : in.substr(2, run.end - 2)) {
        if (!IsDigit(static_cast<unsigned char>(c))) {
            return Dropped(length);
        }
        modifier = WithDigit(modifier, c);
    }
    if (modifier > kLargestModifier) {
        return Dropped(length);
    }
    const int modifiers = (modifier > 1 ? modifier - 1 : 0) | extraModifiers;
    const char final = in[run.end];
    if (auto key = LetterKey(final, modifiers)) {
        return Got(length, *key);
    }
    switch (final) {
    case 'M':
        return Got(length, keys::Char(keys::Enter)); // keypad Enter
    case 'X':
        return Got(length, keys::Char('='));
    // rxvt's Ctrl with the cursor keys.
    case 'a':
        return Got(length, keys::Ext(kUp.ctrl));
    case 'b':
        return Got(length, keys::Ext(kDown.ctrl));
    case 'c':
        return Got(length, keys::Ext(kRight.ctrl));
    case 'd':
        return Got(length, keys::Ext(kLeft.ctrl));
    default:
        break;
    }
    // Keypad in application mode: j * k + l , m - n . o / p-y 0-9.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        return Got(length, keys::Char(static_cast<unsigned char>(
                               kKeypad[static_cast<std::size_t>(final - 'j')])));
    }
    return Dropped(length);
}

// A sequence after "ESC [" or "ESC O" at the front of `in`, if `in` holds
// one there; `extraModifiers` are held on top of what it says.
std::optional<DecodedKey> DecodeSequence(std::string_view in, bool complete, int extraModifiers) {
    return in[1] == '[' ? DecodeCsi(in, complete, extraModifiers)
                        : DecodeSs3(in, complete, extraModifiers);
}

// What starts with ESC: a sequence, Alt with a key, or the Esc key.
DecodedKey DecodeEscape(std::string_view in, bool complete) {
    if (in.size() < 2) {
        return complete ? LoneEsc() : NeedMore();
    }
    const auto next = static_cast<unsigned char>(in[1]);
    if (next == '[' || next == 'O') {
        if (auto sequence = DecodeSequence(in, complete, 0)) {
            return *sequence;
        }
        return Got(2, *AltKey(next)); // Alt+[ or Alt+O
    }
    if (next == kEsc) {
        // Alt with a key that is a sequence itself: ESC ESC [ A is Alt+Up.
        if (in.size() < 3) {
            return complete ? LoneEsc() : NeedMore();
        }
        if (in[2] == '[' || in[2] == 'O') {
            if (auto sequence = DecodeSequence(in.substr(1), complete, kAlt)) {
                if (sequence->consumed == 0) {
                    return NeedMore();
                }
                ++sequence->consumed;
                return *sequence;
            }
        }
        return LoneEsc(); // Esc pressed twice: two Esc keys
    }
    if (auto alt = AltKey(next)) {
        return Got(2, *alt);
    }
    return LoneEsc();
}

// A typed character beyond ASCII: the code page 437 character with that
// glyph. Glyphs of the control codes are not typed as controls ("♪" must
// not act as Enter): they, and characters the code page lacks, are typed as
// the key every field refuses, so the user hears that they were not taken.
Key TypedCharacter(char32_t c) {
    auto code = UnicodeToCp437(c);
    if (!code || *code < 0x80) {
        return keys::Uncoded;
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
        return DecodeEscape(input, complete);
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
    for (;;) {
        if (dropping_) {
            // The rest of an overlong sequence, up to and with its final byte.
            while (used < held_.size() && IsRunByte(static_cast<unsigned char>(held_[used]))) {
                ++used;
            }
            if (used < held_.size()) {
                if (IsFinalByte(static_cast<unsigned char>(held_[used]))) {
                    ++used;
                }
                dropping_ = false;
            } else if (complete) {
                dropping_ = false; // it ends here, without its final byte
            }
        }
        if (used >= held_.size()) {
            break;
        }
        const DecodedKey step =
            DecodeKey(std::string_view(held_).substr(used), complete, encoding_);
        if (step.consumed == 0) {
            break;
        }
        used += step.consumed;
        if (step.key) {
            keys.push_back(*step.key);
        }
        dropping_ = step.overlong;
    }
    held_.erase(0, used);
    return keys;
}

} // namespace larkspan::platform
