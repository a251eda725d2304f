// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"

#include <cerrno>
#include <string>
#include <utility>

namespace larkspan::platform {

RunTimeError::RunTimeError(int code)
    : std::runtime_error("run-time error " + std::to_string(code)), code_(code) {}

RunTimeError::RunTimeError(int code, std::string words)
    : std::runtime_error("run-time error " + std::to_string(code)), code_(code),
      words_(std::move(words)) {}

int RunTimeCodeFor(int errnoValue, ErrorContext context) {
    if (context == ErrorContext::StartProgram) {
        switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
            return errors::FileNotFound;
        case ENOMEM:
        case EAGAIN: // no process to be had
        case E2BIG:
            return errors::OutOfMemory;
        default:
            return errors::InternalError;
        }
    }
    if (context == ErrorContext::Printer) {
        switch (errnoValue) {
        case EAGAIN: // a spooler that takes nothing now
            return errors::DeviceTimeout;
        case EPIPE: // the reader of the port went away
            return errors::DeviceFault;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return errors::OutOfPaper;
        case EIO:
            return errors::DeviceIoError;
        case ENXIO: // a named pipe with no spooler reading it
        case ENODEV:
        case ENOENT:
        case ENOTDIR:
            return errors::DeviceUnavailable;
        default:
            break; // the file conditions below apply to a port file too
        }
    }
    if (context == ErrorContext::Lock && (errnoValue == EAGAIN || errnoValue == EACCES)) {
        return errors::FileInUse; // another open file holds a lock on it
    }
    switch (errnoValue) {
    case ENOENT:
        // Opening for reading: the file is missing. Creating: the directory is.
        return context == ErrorContext::OpenForReading ? errors::FileNotFound
                                                       : errors::PathNotFound;
    case ENOTDIR:
        return errors::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
    case ELOOP:
    case ESTALE: // replaced by another file since it was looked at
        return errors::PathFileAccess;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return errors::BadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return errors::DiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return errors::DiskNotReady;
    case EIO:
        return errors::DiskMediaError;
    case EMFILE:
    case ENFILE:
        return errors::TooManyFiles;
    case ENOMEM:
        return errors::OutOfMemory;
    default:
        return errors::InternalError;
    }
}

// Always throws. A value that no case lists, 0 included, goes out as InternalError.
void RaiseErrno(int errnoValue, ErrorContext context) {
    throw RunTimeError(RunTimeCodeFor(errnoValue, context));
}

std::string ErrorInWords(int code) {
    switch (code) {
    case errors::FileNotFound:
        return "file not found";
    case errors::PathNotFound:
        return "no such folder";
    case errors::PathFileAccess:
        return "access denied";
    case errors::DiskFull:
        return "disk full";
    case errors::BadFileName:
        return "bad file name";
    case errors::InputPastEnd:
        return "shorter than it must be";
    case errors::TypeMismatch:
        return "not the numbers it must hold";
    case errors::DiskMediaError:
    case errors::DiskNotReady:
        return "the disk cannot be read";
    case errors::OutOfMemory:
        return "out of memory";
    // Codes without words of their own, such as FileInUse and the printer's OutOfPaper, get the
    // same text that RunTimeError carries as its message.
    default:
        return "run-time error " + std::to_string(code);
    }
}

std::string ErrorInWords(const RunTimeError& error) {
    return error.Words().empty() ? ErrorInWords(error.Code()) : error.Words();
}

} // namespace larkspan::platform
