// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The key decoder on any terminal input, split anywhere: the keys are the
// same however the bytes arrive, all of them are decoded once no more come,
// and no more than one sequence's worth is ever held back.
//
// Input: one byte of settings (bit 7: Latin-1 instead of UTF-8; bits 0-2:
// how many cuts), then one byte per cut (where it falls, as a share of the
// rest), then the terminal's bytes.

#include "fuzz/fuzz_support.h"
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace larkspan;
using platform::InputEncoding;
using platform::Key;
using platform::KeyDecoder;

namespace {

// More than any sequence a key sends and its start.
constexpr std::size_t kMostHeld = 64;

std::vector<Key> DecodeInPieces(std::string_view bytes, const std::vector<std::size_t>& cuts,
                                InputEncoding encoding) {
    KeyDecoder decoder(encoding);
    std::vector<Key> keys;
    auto take = [&](bool complete) {
        for (Key key : decoder.Decode(complete)) {
            keys.push_back(key);
        }
        if (decoder.HeldBytes() > kMostHeld) {
            fuzz::Broken("more than a sequence's worth held back");
        }
    };
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decoder.Feed(bytes.substr(from, cut - from));
        take(false);
        from = cut;
    }
    decoder.Feed(bytes.substr(from));
    take(false);
    take(true);
    if (decoder.Pending()) {
        fuzz::Broken("bytes still held back after the escape delay");
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const InputEncoding encoding =
        (data[0] & 0x80) != 0 ? InputEncoding::Latin1 : InputEncoding::Utf8;
    const std::size_t cutCount = std::min<std::size_t>(data[0] & 0x07, size - 1);
    const std::string_view bytes = fuzz::Bytes(data + 1 + cutCount, size - 1 - cutCount);
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < cutCount; ++i) {
        cuts.push_back(data[1 + i] * (bytes.size() + 1) / 256);
    }
    std::sort(cuts.begin(), cuts.end());

    const std::vector<Key> whole = DecodeInPieces(bytes, {}, encoding);
    if (DecodeInPieces(bytes, cuts, encoding) != whole) {
        fuzz::Broken("the keys differ with where the bytes were split");
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        everyByte.push_back(cut);
    }
    if (DecodeInPieces(bytes, everyByte, encoding) != whole) {
        fuzz::Broken("the keys differ when the bytes come one by one");
    }
    return 0;
}
