/*
 * Builds the quoted text in one pass; a backslash in the input is copied as it is, so the result
 * cannot always be turned back into the original bytes.
 */
#include "platform/errors/shown_bytes.h"

namespace larkspan::platform {

std::string ShownBytes(std::string_view bytes) {
    constexpr std::string_view kHex = "0123456789abcdef";
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kLastPrintable = 0x7E;
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, 0xE9 would be negative and index kHex wrongly; unsigned, it gives
        // "\xe9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= kFirstPrintable && byte <= kLastPrintable) {
            shown.push_back(c);
            continue;
        }
        shown += "\\x";
        shown.push_back(kHex[byte >> 4U]);
        shown.push_back(kHex[byte & 0x0FU]);
    }
    return shown;
}

} // namespace larkspan::platform
