// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <stdexcept>
#include <string>

namespace larkspan::platform {

// The numbered run-time errors the error handler reports.
namespace errors {
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int InternalError = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
// A file another program holds (the old runtime's "Permission denied",
// which DOS gave a file another program had locked).
inline constexpr int FileInUse = 70;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;
} // namespace errors

// A failed file, device or printer operation. It abandons what the program
// was doing; only the main menu's error handler catches it.
class RunTimeError : public std::runtime_error {
public:
    explicit RunTimeError(int code);
    // With what happened in words, where the code alone would not tell the
    // user (whose link refused the walk, what a file that cannot be used
    // really is). The screens show the code's window all the same.
    RunTimeError(int code, std::string words);
    [[nodiscard]] int Code() const { return code_; }
    // Empty when the code says it all.
    [[nodiscard]] const std::string& Words() const { return words_; }

private:
    int code_;
    std::string words_;
};

// What the failed operation was doing: the same errno means different things
// when a file is read, when one is created or written, and for a printer.
enum class ErrorContext {
    OpenForReading,
    CreateOrWrite,
    Printer,
    // Taking the lock of a file that one program at a time may edit.
    Lock,
    // Starting the command interpreter: whatever the cause, an unplanned
    // error (the "OOPS !" window with its code).
    StartProgram,
};

// The one table from this operating system's errno values to the codes.
int RunTimeCodeFor(int errnoValue, ErrorContext context);

[[noreturn]] void RaiseErrno(int errnoValue, ErrorContext context);

// A run-time error in plain words, for the messages of the command line:
// "file not found", "disk full", ...; "run-time error N" for the others.
std::string ErrorInWords(int code);

// The error in plain words: its own words where it has them, else its code's.
std::string ErrorInWords(const RunTimeError& error);

} // namespace larkspan::platform
