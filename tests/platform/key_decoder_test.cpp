// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using larkspan::platform::DecodedKey;
using larkspan::platform::DecodeKey;
using larkspan::platform::InputEncoding;
using larkspan::platform::Key;
using larkspan::platform::KeyDecoder;
namespace keys = larkspan::platform::keys;

// Every key in `bytes`, as the back end takes them: complete input, nothing
// more to come.
std::vector<Key> DecodeAll(std::string_view bytes, InputEncoding encoding = InputEncoding::Utf8) {
    std::vector<Key> out;
    while (!bytes.empty()) {
        DecodedKey step = DecodeKey(bytes, true, encoding);
        EXPECT_GT(step.consumed, 0U) << "stuck on complete input";
        if (step.consumed == 0) {
            break;
        }
        if (step.key) {
            out.push_back(*step.key);
        }
        bytes.remove_prefix(step.consumed);
    }
    return out;
}

std::string Show(const std::vector<Key>& keys) {
    std::string s;
    for (Key k : keys) {
        s += "{" + std::to_string(k.ascii) + "," + std::to_string(k.scan) + "}";
    }
    return s;
}

struct OneKey {
    const char* name;
    std::string bytes;
    Key key;
};

class SingleKey : public ::testing::TestWithParam<OneKey> {};

TEST_P(SingleKey, DecodesToThePcKey) {
    const OneKey& c = GetParam();
    DecodedKey step = DecodeKey(c.bytes, true);
    EXPECT_EQ(step.consumed, c.bytes.size());
    ASSERT_TRUE(step.key.has_value());
    EXPECT_EQ(*step.key, c.key) << "got {" << int(step.key->ascii) << "," << int(step.key->scan)
                                << "}";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SingleKey,
    ::testing::Values(
        // The terminal specifics the program depends on.
        OneKey{"BackspaceAsDel", "\x7f", keys::Char(keys::Backspace)},
        OneKey{"BackspaceAsCtrlH", "\x08", keys::Char(keys::Backspace)},
        OneKey{"EnterAsCr", "\r", keys::Char(keys::Enter)},
        OneKey{"EnterAsLf", "\n", keys::Char(keys::Enter)}, OneKey{"Tab", "\t", keys::Char(9)},
        OneKey{"Esc", "\x1b", keys::Char(keys::Esc)},
        // Function keys: xterm SS3 and CSI forms, rxvt, the Linux console.
        OneKey{"F1Ss3", "\x1bOP", keys::Ext(59)}, OneKey{"F2Ss3", "\x1bOQ", keys::Ext(60)},
        OneKey{"F3Ss3", "\x1bOR", keys::Ext(61)}, OneKey{"F4Ss3", "\x1bOS", keys::Ext(62)},
        OneKey{"F1Vt220", "\x1b[11~", keys::Ext(59)}, OneKey{"F5", "\x1b[15~", keys::Ext(63)},
        OneKey{"F6", "\x1b[17~", keys::Ext(64)}, OneKey{"F7", "\x1b[18~", keys::Ext(65)},
        OneKey{"F8", "\x1b[19~", keys::Ext(66)}, OneKey{"F9", "\x1b[20~", keys::Ext(67)},
        OneKey{"F10", "\x1b[21~", keys::Ext(68)}, OneKey{"F1Linux", "\x1b[[A", keys::Ext(59)},
        OneKey{"F5Linux", "\x1b[[E", keys::Ext(63)}, OneKey{"F11", "\x1b[23~", keys::Ext(133)},
        OneKey{"ShiftF1", "\x1b[1;2P", keys::Ext(84)},
        OneKey{"CtrlF10", "\x1b[21;5~", keys::Ext(103)},
        OneKey{"AltF2", "\x1b[1;3Q", keys::Ext(105)},
        OneKey{"ShiftF10", "\x1b[21;2~", keys::Ext(93)},
        OneKey{"CtrlF1", "\x1b[1;5P", keys::Ext(94)},
        OneKey{"AltF10", "\x1b[21;3~", keys::Ext(113)},
        OneKey{"MetaF3", "\x1b[1;9R", keys::Ext(106)}, // Meta is the PC's Alt
        OneKey{"AltF1AsEscF1", "\x1b\x1bOP", keys::Ext(104)},
        OneKey{"ShiftF12", "\x1b[24;2~", keys::Ext(136)},
        OneKey{"AltF12", "\x1b[24;3~", keys::Ext(140)},
        // Cursor keys, normal and application mode.
        OneKey{"Up", "\x1b[A", keys::Ext(72)}, OneKey{"Down", "\x1b[B", keys::Ext(80)},
        OneKey{"Right", "\x1b[C", keys::Ext(77)}, OneKey{"Left", "\x1b[D", keys::Ext(75)},
        OneKey{"UpApp", "\x1bOA", keys::Ext(72)}, OneKey{"LeftApp", "\x1bOD", keys::Ext(75)},
        OneKey{"HomeCsi", "\x1b[H", keys::Ext(71)}, OneKey{"HomeApp", "\x1bOH", keys::Ext(71)},
        OneKey{"HomeVt220", "\x1b[1~", keys::Ext(71)}, OneKey{"HomeRxvt", "\x1b[7~", keys::Ext(71)},
        OneKey{"EndCsi", "\x1b[F", keys::Ext(79)}, OneKey{"EndVt220", "\x1b[4~", keys::Ext(79)},
        OneKey{"EndRxvt", "\x1b[8~", keys::Ext(79)}, OneKey{"PgUp", "\x1b[5~", keys::Ext(73)},
        OneKey{"PgDn", "\x1b[6~", keys::Ext(81)}, OneKey{"Ins", "\x1b[2~", keys::Ext(82)},
        OneKey{"Del", "\x1b[3~", keys::Ext(83)},
        // Shift leaves a cursor key as it is; Ctrl gives the PC's Ctrl codes.
        OneKey{"ShiftUp", "\x1b[1;2A", keys::Ext(72)},
        OneKey{"CtrlLeft", "\x1b[1;5D", keys::Ext(115)},
        OneKey{"CtrlRight", "\x1b[1;5C", keys::Ext(116)},
        OneKey{"CtrlHome", "\x1b[1;5H", keys::Ext(119)},
        OneKey{"CtrlPgDn", "\x1b[6;5~", keys::Ext(118)},
        OneKey{"ShiftTab", "\x1b[Z", keys::Ext(15)}, OneKey{"CtrlUpRxvt", "\x1bOa", keys::Ext(141)},
        OneKey{"CtrlLeftRxvt", "\x1bOd", keys::Ext(115)},
        OneKey{"CtrlUpOldXterm", "\x1bO5A", keys::Ext(141)},
        // Alt with the cursor and editing keys, as xterm reports it and as
        // Esc before the key (rxvt, and xterm with metaSendsEscape).
        OneKey{"AltUp", "\x1b[1;3A", keys::Ext(152)},
        OneKey{"AltDown", "\x1b[1;3B", keys::Ext(160)},
        OneKey{"AltLeft", "\x1b[1;3D", keys::Ext(155)},
        OneKey{"AltRight", "\x1b[1;3C", keys::Ext(157)},
        OneKey{"AltHome", "\x1b[1;3H", keys::Ext(151)},
        OneKey{"AltEnd", "\x1b[1;3F", keys::Ext(159)},
        OneKey{"AltPgUp", "\x1b[5;3~", keys::Ext(153)},
        OneKey{"AltPgDn", "\x1b[6;3~", keys::Ext(161)},
        OneKey{"AltIns", "\x1b[2;3~", keys::Ext(162)},
        OneKey{"AltDel", "\x1b[3;3~", keys::Ext(163)},
        OneKey{"CtrlAltUp", "\x1b[1;7A", keys::Ext(152)}, // Alt wins, as for F-keys
        OneKey{"AltUpAsEscUp", "\x1b\x1b[A", keys::Ext(152)},
        OneKey{"AltUpAsEscUpApp", "\x1b\x1bOA", keys::Ext(152)},
        OneKey{"AltPgDnAsEscPgDn", "\x1b\x1b[6~", keys::Ext(161)},
        // Alt with a typing key, sent as Esc before it: the key's scan code,
        // shifted or not, as the rows of the PC keyboard number them.
        OneKey{"AltQ", "\x1bq", keys::Ext(16)}, OneKey{"AltP", "\x1bp", keys::Ext(25)},
        OneKey{"AltA", "\033a", keys::Ext(30)}, OneKey{"AltL", "\x1bl", keys::Ext(38)},
        OneKey{"AltZ", "\x1bz", keys::Ext(44)}, OneKey{"AltM", "\x1bm", keys::Ext(50)},
        OneKey{"AltX", "\x1bx", keys::Ext(45)}, OneKey{"AltY", "\x1by", keys::Ext(21)},
        OneKey{"AltShiftY", "\x1bY", keys::Ext(21)},
        OneKey{"AltShiftO", "\x1bO", keys::Ext(24)},      // once no SS3 sequence follows
        OneKey{"AltLeftBracket", "\x1b[", keys::Ext(26)}, // once no CSI sequence follows
        OneKey{"Alt1", "\0331", keys::Ext(120)}, OneKey{"Alt9", "\0339", keys::Ext(128)},
        OneKey{"Alt0", "\0330", keys::Ext(129)}, OneKey{"AltEquals", "\x1b=", keys::Ext(131)},
        OneKey{"AltShift1", "\x1b!", keys::Ext(120)},
        OneKey{"AltSemicolon", "\x1b;", keys::Ext(39)},
        OneKey{"AltBackquote", "\x1b`", keys::Ext(41)},
        OneKey{"AltBackslash", "\x1b\\", keys::Ext(43)}, OneKey{"AltSlash", "\x1b/", keys::Ext(53)},
        OneKey{"AltBackspace", "\x1b\x7f", keys::Ext(14)},
        OneKey{"AltEnter", "\x1b\r", keys::Ext(28)}, OneKey{"AltTab", "\x1b\t", keys::Ext(165)},
        OneKey{"AltSpace", "\x1b ", keys::Char(' ')},
        // Keypad in application mode.
        OneKey{"KeypadEnter", "\x1bOM", keys::Char(13)},
        OneKey{"Keypad7", "\x1bOw", keys::Char('7')},
        OneKey{"KeypadMinus", "\x1bOm", keys::Char('-')},
        // Ctrl letters and printable characters.
        OneKey{"CtrlA", "\x01", keys::Ctrl('a')}, OneKey{"CtrlC", "\x03", keys::Ctrl('c')},
        OneKey{"CtrlZ", "\x1a", keys::Ctrl('z')}, OneKey{"Letter", "y", keys::Char('y')},
        OneKey{"Space", " ", keys::Char(' ')}, OneKey{"Tilde", "~", keys::Char('~')},
        // Typed characters beyond ASCII: their code page 437 code.
        OneKey{"EAcute", "\xc3\xa9", keys::Char(0x82)},
        OneKey{"UUmlaut", "\xc3\xbc", keys::Char(0x81)},
        OneKey{"Pound", "\xc2\xa3", keys::Char(0x9C)},
        OneKey{"Sigma", "\xce\xa3", keys::Char(0xE4)},
        OneKey{"HalfBlock", "\xe2\x96\x80", keys::Char(0xDF)},
        // Characters the code page lacks, and the glyphs of control codes
        // (♪ would otherwise type an Enter): the key every field refuses,
        // so that they sound as a refused é does rather than vanish.
        OneKey{"Euro", "\xe2\x82\xac", keys::Uncoded}, OneKey{"Cjk", "\xe6\x97\xa5", keys::Uncoded},
        OneKey{"Emoji", "\xf0\x9f\x98\x80", keys::Uncoded},
        OneKey{"Note", "\xe2\x99\xaa", keys::Uncoded},
        OneKey{"Smiley", "\xe2\x98\xba", keys::Uncoded},
        OneKey{"House", "\xe2\x8c\x82", keys::Uncoded}),
    [](const ::testing::TestParamInfo<OneKey>& p) { return std::string(p.param.name); });

struct NoKey {
    const char* name;
    std::string bytes;
};

class IgnoredInput : public ::testing::TestWithParam<NoKey> {};

// Input the program has no key for is used up whole, without a key and
// without leaving bytes behind that would be read as typing.
TEST_P(IgnoredInput, IsConsumedWithoutKey) {
    const NoKey& c = GetParam();
    DecodedKey step = DecodeKey(c.bytes, true);
    EXPECT_EQ(step.consumed, c.bytes.size());
    EXPECT_FALSE(step.key.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IgnoredInput,
    ::testing::Values(NoKey{"CtrlSpace", std::string(1, '\0')}, NoKey{"FocusIn", "\x1b[I"},
                      NoKey{"SgrMouse", "\x1b[<0;10;5M"}, NoKey{"PasteStart", "\x1b[200~"},
                      NoKey{"UnknownTilde", "\x1b[99~"}, NoKey{"KeypadCentre", "\x1b[E"},
                      NoKey{"LinuxUnknown", "\x1b[[Z"}, NoKey{"Ss3Unknown", "\x1bOz"},
                      // A sequence cut short when no more comes: none of it
                      // is typing.
                      NoKey{"CutShort", "\x1b[1;5"}, NoKey{"Ss3CutShort", "\x1bO5"},
                      // Numbers beyond any key, however many digits.
                      NoKey{"HugeModifier", "\x1b[1;99999999999999A"},
                      NoKey{"Ss3HugeModifier", "\x1bO99999999999999A"},
                      NoKey{"Ss3ManyDigits", "\x1bO" + std::string(40, '9') + "A"},
                      NoKey{"CsiManyDigits", "\x1b[" + std::string(40, '1') + "~"},
                      // Bytes that are no character at all.
                      NoKey{"StrayContinuation", "\x80"}, NoKey{"BadLead", "\xff"}),
    [](const ::testing::TestParamInfo<NoKey>& p) { return std::string(p.param.name); });

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilToldItIsComplete) {
    for (std::string prefix :
         {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3", "\xe2\x96"}) {
        EXPECT_EQ(DecodeKey(prefix, false).consumed, 0U) << Show(DecodeAll(prefix));
    }
}

TEST(KeyDecoder, AnEscAloneIsTheEscKeyOnceNoMoreComes) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_EQ(Show(decoder.Decode(false)), "");
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(Show(decoder.Decode(true)), Show({keys::Char(27)}));
    EXPECT_FALSE(decoder.Pending());
    // A key typed after the escape delay is a key of its own, not Alt+key.
    decoder.Feed("y");
    EXPECT_EQ(Show(decoder.Decode(false)), Show({keys::Char('y')}));
}

TEST(KeyDecoder, WhatNoKeySendsAfterAnEscIsTheEscKeyThenTyping) {
    // Esc pressed twice, and Esc before a key the PC has no Alt code for.
    EXPECT_EQ(Show(DecodeAll("\x1b\x1b")), Show({keys::Char(27), keys::Char(27)}));
    EXPECT_EQ(Show(DecodeAll("\x1b\x1by")), Show({keys::Char(27), keys::Ext(21)}));
    EXPECT_EQ(Show(DecodeAll("\x1b\x01")), Show({keys::Char(27), keys::Ctrl('a')}));
    EXPECT_EQ(Show(DecodeAll("\x1b\xc3\xa9")), Show({keys::Char(27), keys::Char(0x82)}));
    // "ESC [" and "ESC O" followed by a key of its own: Alt+[ or Alt+O, then it.
    EXPECT_EQ(Show(DecodeAll("\x1b[\r")), Show({keys::Ext(26), keys::Char(13)}));
    EXPECT_EQ(Show(DecodeAll("\x1bO\x1b")), Show({keys::Ext(24), keys::Char(27)}));
}

TEST(KeyDecoder, ASequenceBrokenOffIsDroppedAndWhatBrokeItIsAKey) {
    // Neither "1" nor ";" is typed ("; opens help in the main menu).
    EXPECT_EQ(Show(DecodeAll("\x1b[1;\r")), Show({keys::Char(13)}));
    EXPECT_EQ(Show(DecodeAll("\x1bO5\x7f")), Show({keys::Char(8)}));
    EXPECT_EQ(Show(DecodeAll("\x1b[" + std::string(40, '1') + "\rz")),
              Show({keys::Char(13), keys::Char('z')}));
}

TEST(KeyDecoder, SplitsARunOfKeysArrivingTogether) {
    EXPECT_EQ(Show(DecodeAll("a\x1b[A\x1bOP\x7f\r\xc3\xa9\x1b[6~Z\x1b")),
              Show({keys::Char('a'), keys::Ext(72), keys::Ext(59), keys::Char(8), keys::Char(13),
                    keys::Char(0x82), keys::Ext(81), keys::Char('Z'), keys::Char(27)}));
}

TEST(KeyDecoder, TruncatedOrOverlongUtf8IsDroppedNotMisread) {
    // A lead byte followed by an ASCII letter: the lead is dropped, the
    // letter is typed.
    EXPECT_EQ(Show(DecodeAll("\xc3Y")), Show({keys::Char('Y')}));
    // Overlong "/" and an encoded surrogate are not characters.
    EXPECT_EQ(Show(DecodeAll("\xc0\xaf")), "");
    EXPECT_EQ(Show(DecodeAll("\xe0\x80\xaf")), "");
    EXPECT_EQ(Show(DecodeAll("\xed\xa0\x80")), "");
}

TEST(KeyDecoder, Latin1InputMapsThroughTheCodePage) {
    EXPECT_EQ(Show(DecodeAll("\xe9\xfc", InputEncoding::Latin1)),
              Show({keys::Char(0x82), keys::Char(0x81)}));
    // C1 control bytes are not characters; a character the code page lacks
    // (the currency sign) is the key every field refuses.
    EXPECT_EQ(Show(DecodeAll("\x85", InputEncoding::Latin1)), "");
    EXPECT_EQ(Show(DecodeAll("\xa4", InputEncoding::Latin1)), Show({keys::Uncoded}));
}

// The keys of `bytes` arriving in the pieces that begin at `cuts`, each
// piece decoded as it comes, no more coming after the last.
std::vector<Key> DecodeInPieces(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    KeyDecoder decoder;
    std::vector<Key> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decoder.Feed(bytes.substr(from, cut - from));
        for (Key k : decoder.Decode(false)) {
            out.push_back(k);
        }
        from = cut;
    }
    decoder.Feed(bytes.substr(from));
    for (bool complete : {false, true}) {
        for (Key k : decoder.Decode(complete)) {
            out.push_back(k);
        }
    }
    EXPECT_FALSE(decoder.Pending());
    return out;
}

TEST(KeyDecoder, TheKeysAreTheSameHoweverTheBytesAreSplit) {
    const std::string inputs[] = {
        "a\x1b[A\x1bOP\x7f\r\xc3\xa9\x1b[6~Z\x1b",
        "\x1by\x1b\x1b[A\0331\x1b[1;3D\x1b\x1bOQ\x1b",
        "\x1b[[A\x1b[<0;10;5M\xe2\x96\x80\x1bO5A\x1b[",
        "\x1b[" + std::string(40, '1') + ";5Ax",
        "\x1bO" + std::string(40, '9') + "Ax\x1b[" + std::string(33, ';') + "\ry",
        "\x1b\x1b[" + std::string(50, '2') + "~q",
    };
    for (const std::string& bytes : inputs) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const std::string whole = Show(DecodeInPieces(bytes, {}));
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            EXPECT_EQ(Show(DecodeInPieces(bytes, {cut})), whole) << "cut at " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            everyByte.push_back(cut);
        }
        EXPECT_EQ(Show(DecodeInPieces(bytes, everyByte)), whole) << "byte by byte";
    }
}

TEST(KeyDecoder, AnOverlongSequenceInPiecesIsDroppedWholeAndNothingOfItTyped) {
    KeyDecoder decoder;
    std::vector<Key> got;
    decoder.Feed("\x1b[");
    // Far more than any key, in reads of 4 KiB: held back is only ever a
    // sequence's worth, and none of it comes out as keys.
    const std::string digits(4096, '1');
    for (int read = 0; read < 256; ++read) {
        decoder.Feed(digits);
        for (Key k : decoder.Decode(false)) {
            got.push_back(k);
        }
        ASSERT_LE(decoder.HeldBytes(), 64U);
    }
    decoder.Feed(";5A;");
    for (Key k : decoder.Decode(false)) {
        got.push_back(k);
    }
    EXPECT_EQ(Show(got), Show({keys::Char(';')}));
}

TEST(KeyDecoder, AnOverlongSequenceEndsWhenNoMoreComes) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[" + std::string(40, '1'));
    EXPECT_EQ(Show(decoder.Decode(false)), "");
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(Show(decoder.Decode(true)), "");
    EXPECT_FALSE(decoder.Pending());
    // What is typed afterwards is typing again.
    decoder.Feed("5A");
    EXPECT_EQ(Show(decoder.Decode(false)), Show({keys::Char('5'), keys::Char('A')}));
}

TEST(KeyDecoder, AnEndlessSequenceIsDroppedRatherThanWaitedFor) {
    const std::string noise = "\x1b[" + std::string(40, '1');
    DecodedKey step = DecodeKey(noise, false);
    EXPECT_GT(step.consumed, 0U);
    EXPECT_FALSE(step.key.has_value());
}

} // namespace
