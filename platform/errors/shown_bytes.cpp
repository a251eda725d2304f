// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/shown_bytes.h"

#include <clocale>
#include <cwchar>
#include <cwctype>

namespace larkspan::platform {

namespace {

// Turns arbitrary bytes into text fit to show. ShownText keeps what the user's locale can print
// and writes control codes in caret form and other bytes in hex, while ShownBytes keeps printable
// ASCII alone and needs no locale. ShownText holds a UsersCharacters throughout, because mbrtowc
// and iswprint follow the process-wide LC_CTYPE.
constexpr std::string_view kHex = "0123456789abcdef";

void AppendHex(std::string& shown, unsigned char byte) {
    shown += "\\x";
    shown.push_back(kHex[byte >> 4U]);
    shown.push_back(kHex[byte & 0x0FU]);
}

} // namespace

// The old name is copied before the switch, since a later setlocale call may overwrite the
// returned string.
UsersCharacters::UsersCharacters() : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "");
}

UsersCharacters::~UsersCharacters() {
    std::setlocale(LC_CTYPE, previous_.c_str());
}

std::string ShownText(std::string_view text) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    constexpr unsigned char kCaretShift = 0x40;
    const UsersCharacters characters;
    std::string shown;
    shown.reserve(text.size());
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < kFirstPrintable || byte == kDelete) {
            shown.push_back('^');
            shown.push_back(static_cast<char>(byte ^ kCaretShift));
            ++at;
            continue;
        }
        if (byte < kDelete) {
            shown.push_back(static_cast<char>(byte));
            ++at;
            continue;
        }
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
        // mbrtowc reports invalid or cut-off sequences as huge size_t values, which the length
        // comparison catches.
        if (length == 0 || length > text.size() - at || std::iswprint(character) == 0) {
            // A failed call can leave the state mid-character, so it is reset before decoding
            // resumes one byte on.
            state = std::mbstate_t{};
            AppendHex(shown, byte);
            ++at;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string ShownBytes(std::string_view bytes) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kLastPrintable = 0x7E;
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A UTF-8 é, bytes C3 A9, comes out as \xc3\xa9.
        if (byte >= kFirstPrintable && byte <= kLastPrintable) {
            shown.push_back(c);
            continue;
        }
        AppendHex(shown, byte);
    }
    return shown;
}

} // namespace larkspan::platform
