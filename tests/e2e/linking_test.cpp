// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// How the real program is linked, as a running start shows it: a dynamically
// linked program on the shared C library and tinfo, which loads the print
// system's and the PDF library's code only when a print run needs them.

#include "tests/e2e/terminal_harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace larkspan::e2e {
namespace {

// The file names of every shared object mapped into the process.
std::set<std::string> MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            libraries.insert(line.substr(slash + 1));
        }
    }
    return libraries;
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const auto& name : names) {
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

TEST(Linking, TheTitleScreenRunsOnSharedLibrariesWithoutThePrintLibraries) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    Terminal t(options);
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    const auto libraries = MappedLibraries(t.Pid());
    std::string all;
    for (const auto& name : libraries) {
        all += name + " ";
    }
    // Shared: the dynamic loader, the C library and the terminal's description.
    EXPECT_TRUE(AnyStartsWith(libraries, "ld-linux")) << all;
    EXPECT_TRUE(AnyStartsWith(libraries, "libc.so")) << all;
    EXPECT_TRUE(AnyStartsWith(libraries, "libtinfo")) << all;
    // Opened on first use only: nothing of CUPS (and the thirty libraries it
    // brings) or of libharu at a start that prints nothing.
    EXPECT_FALSE(AnyStartsWith(libraries, "libcups")) << all;
    EXPECT_FALSE(AnyStartsWith(libraries, "libhpdf")) << all;
    EXPECT_FALSE(AnyStartsWith(libraries, "libgnutls")) << all;
}

} // namespace
} // namespace larkspan::e2e
