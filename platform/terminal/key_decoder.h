// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/keys.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::platform {

// How the terminal encodes typed characters beyond ASCII.
enum class InputEncoding {
    Utf8,
    // One byte per character, read as ISO 8859-1 (what a locale that is not
    // UTF-8 most likely sends; plain ASCII is the same either way).
    Latin1,
};

// One step of decoding terminal input.
struct DecodedKey {
    // Bytes used from the front of the input. 0 only when the input is the
    // start of a longer sequence that may still be completed: read more, or
    // decode again with `complete` once the escape delay has passed.
    std::size_t consumed = 0;
    // The key those bytes stand for; empty for sequences the program has no
    // key for (they are dropped).
    std::optional<Key> key;
    // The bytes began a sequence too long to be any key and its end has not
    // come yet: the rest of it, up to its final byte, is dropped as it comes.
    bool overlong = false;
};

// Decodes the first key of `input`, the bytes a terminal sent, into the
// {ascii, scan} pair the PC keyboard would have given. `complete` says that
// no more bytes are coming soon, so an Esc not yet followed by the rest of a
// sequence is the Esc key itself. Understands the xterm, VT220, rxvt and
// Linux console sequences for cursor, editing and function keys with their
// Shift, Ctrl and Alt variants, and Alt+key sent as Esc before the key: the
// PC's extended codes for Alt+letters, digits and punctuation (US layout).
DecodedKey DecodeKey(std::string_view input, bool complete,
                     InputEncoding encoding = InputEncoding::Utf8);

// The terminal's input as it arrives, read by read: holds back the start of
// a sequence until the rest of it has come or no more is coming. The keys
// are the same however the bytes are split into reads, as long as the
// escape delay does not pass between them; an Esc followed by a key before
// the delay has passed is Alt with that key, an Esc alone is the Esc key.
//
//   KeyDecoder decoder(InputEncoding::Utf8);
//   decoder.Feed(bytesJustRead);
//   for (Key key : decoder.Decode(escapeDelayPassed)) { ... }
class KeyDecoder {
public:
    explicit KeyDecoder(InputEncoding encoding = InputEncoding::Utf8) : encoding_(encoding) {}

    // Adds bytes the terminal sent.
    void Feed(std::string_view bytes) { held_.append(bytes); }
    // The keys of the bytes fed so far. `complete`: no more bytes are coming
    // soon, so a sequence begun and not finished ends here.
    std::vector<Key> Decode(bool complete);
    // True while bytes are held back for the rest of a sequence, or the
    // rest of an overlong one is being dropped: decode again with `complete`
    // once the escape delay has passed.
    [[nodiscard]] bool Pending() const { return !held_.empty() || dropping_; }
    // How many bytes are held back; never more than the longest sequence.
    [[nodiscard]] std::size_t HeldBytes() const { return held_.size(); }

private:
    InputEncoding encoding_;
    std::string held_;
    bool dropping_ = false; // inside an overlong sequence
};

} // namespace larkspan::platform
