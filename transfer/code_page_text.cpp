// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/code_page_text.h"

#include "core/text.h"
#include "platform/console/cp437.h"

#include <cstdint>

namespace larkspan::transfer {

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte
// that starts none, so that a damaged text is still walked through).
std::size_t SequenceLength(unsigned char lead) {
    // The tests run from the highest lead down, so each needs only a lower bound: 0xE2 fails this
    // one, passes the next and gives 3.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The size of `sequence`, 1 to 4, picks the mask for the lead's own bits; each further byte adds
// six. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9, é.
char32_t CodePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence.front());
    constexpr unsigned kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t c = lead & kLeadBits[sequence.size() - 1];
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        c = (c << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3FU);
    }
    return static_cast<char32_t>(c);
}

} // namespace

std::string JsonTextOf(std::string_view stored) {
    const std::string_view text = core::Trimmed(stored, core::Cut::Blanks, core::Ends::End);
    std::string out;
    for (const char c : text) {
        // The cast keeps codes from 0x80 up from turning negative where char is signed.
        out += c == '\0' ? std::string(1, '\0')
                         : platform::Utf8(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

CodePageText CodePageTextOf(std::string_view utf8) {
    CodePageText text;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[at]));
        length = std::min(length, utf8.size() - at);
        const std::string_view sequence = utf8.substr(at, length);
        // Moved on before the conversion, so that the `continue` for U+0000 cannot loop forever.
        at += length;
        const char32_t c = CodePoint(sequence);
        if (c == U'\0') {
            text.bytes += '\0';
            continue;
        }
        const auto code = platform::UnicodeToCp437(c);
        if (!code) {
            // Never empty here, so an empty `missing` means the whole text was converted; `bytes`
            // keeps only what came before.
            text.missing = sequence;
            return text;
        }
        text.bytes += static_cast<char>(*code);
    }
    return text;
}

} // namespace larkspan::transfer
