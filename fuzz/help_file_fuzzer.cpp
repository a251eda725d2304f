// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The help file reader on any file content: each of the form's topics is
// either exactly as many lines as its window holds, none with a line end in
// it, or the run-time error of a file that ends too soon.

#include "entry/field_help.h"
#include "fuzz/fuzz_support.h"
#include "platform/errors/runtime_error.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = fuzz::Bytes(data, size);
    for (int topic = 1; topic <= entry::kHelpTopics; ++topic) {
        std::vector<std::string> lines;
        try {
            lines = entry::HelpTopicText(content, topic);
        } catch (const platform::RunTimeError& error) {
            if (error.Code() != platform::errors::InputPastEnd) {
                fuzz::Broken("a help topic failed other than as input past end");
            }
            continue;
        }
        if (lines.size() != static_cast<std::size_t>(entry::HelpTopicFor(topic).lines)) {
            fuzz::Broken("a help topic has not the lines of its window");
        }
        for (const std::string& line : lines) {
            if (line.find_first_of("\r\n") != std::string::npos) {
                fuzz::Broken("a help line holds a line end");
            }
        }
    }
    return 0;
}
