// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace larkspan::platform {
namespace {

TEST(RunTimeCodes, OperatingSystemErrorsMapOntoTheProgramsCodes) {
    struct Case {
        int error;
        ErrorContext context;
        int code;
    };
    const Case cases[] = {
        {ENOENT, ErrorContext::OpenForReading, 53}, // a missing table or help file
        {ENOENT, ErrorContext::CreateOrWrite, 76},  // the data path's directory is missing
        {ENOTDIR, ErrorContext::CreateOrWrite, 76}, // the path runs through a regular file
        {ENOSPC, ErrorContext::CreateOrWrite, 61},
        {EDQUOT, ErrorContext::CreateOrWrite, 61},
        {EFBIG, ErrorContext::CreateOrWrite, 61},
        {ENAMETOOLONG, ErrorContext::CreateOrWrite, 64},
        {EINVAL, ErrorContext::CreateOrWrite, 64},
        {ENODEV, ErrorContext::OpenForReading, 71},
        {ENXIO, ErrorContext::OpenForReading, 71},
        {ENOMEDIUM, ErrorContext::OpenForReading, 71},
        {EIO, ErrorContext::OpenForReading, 72},
        {EACCES, ErrorContext::CreateOrWrite, 75},
        {EROFS, ErrorContext::CreateOrWrite, 75},
        {EISDIR, ErrorContext::OpenForReading, 75},
        {EAGAIN, ErrorContext::Printer, 24},
        {EPIPE, ErrorContext::Printer, 25},
        {ENOSPC, ErrorContext::Printer, 27},
        {EIO, ErrorContext::Printer, 57},
        {ENXIO, ErrorContext::Printer, 68},
        {ENODEV, ErrorContext::Printer, 68},
        {EACCES, ErrorContext::Printer, 75}, // a port file that may not be written
        {EMFILE, ErrorContext::OpenForReading, 67},
        {EAGAIN, ErrorContext::Lock, 70}, // another program holds the file
        {EACCES, ErrorContext::Lock, 70},
        {EIO, ErrorContext::Lock, 72},              // the file conditions apply to a lock too
        {EPROTO, ErrorContext::OpenForReading, 51}, // anything else: the unplanned window
        // A command interpreter that cannot start is always an unplanned error.
        {ENOENT, ErrorContext::StartProgram, 53},
        {ENOTDIR, ErrorContext::StartProgram, 53},
        {ENOMEM, ErrorContext::StartProgram, 7},
        {EAGAIN, ErrorContext::StartProgram, 7},
        {E2BIG, ErrorContext::StartProgram, 7},
        {EACCES, ErrorContext::StartProgram, 51},
        {ELOOP, ErrorContext::StartProgram, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(RunTimeCodeFor(c.error, c.context), c.code);
    }
}

TEST(RunTimeCodes, RaisedErrorCarriesItsCode) {
    try {
        RaiseErrno(ENOSPC, ErrorContext::CreateOrWrite);
        ADD_FAILURE() << "nothing raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.Code(), 61);
        EXPECT_STREQ(error.what(), "run-time error 61");
    }
}

// A name echoed in a message is shown so that it cannot act on the
// terminal: control bytes in caret notation, what the locale cannot print
// in hex, the locale's printable characters as they are; in a locale
// without UTF-8 every byte of the upper half is shown in hex.
TEST(ShownText, NoNameInAMessageCanDriveTheTerminal) {
    struct Case {
        const char* locale;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"C.UTF-8", "SMITH", "SMITH"},
        {"C.UTF-8", "\x1b]0;PWN\a\x1b[2J", "^[]0;PWN^G^[[2J"},
        {"C.UTF-8", "tab\there\nnext\x7f", "tab^Ihere^Jnext^?"},
        {"C.UTF-8", "M\xc3\xbcller", "M\xc3\xbcller"},
        {"C.UTF-8",
         "csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"},                // a control of the upper half
        {"C.UTF-8", "cut\xc3", "cut\\xc3"}, // a byte of no character
        {"C", "M\xc3\xbcller", "M\\xc3\\xbcller"},
    };
    const char* before = std::getenv("LC_ALL");
    const std::string kept = before == nullptr ? "" : before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(ShownText(c.text), c.shown);
    }
    if (before == nullptr) {
        ::unsetenv("LC_ALL");
    } else {
        ::setenv("LC_ALL", kept.c_str(), 1);
    }
}

} // namespace
} // namespace larkspan::platform
