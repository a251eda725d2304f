#include "platform/errors/runtime_error.h"

#include <cerrno>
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

} // namespace
} // namespace larkspan::platform
