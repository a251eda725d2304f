// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/lpt_printer.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/printers/sigpipe_guard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

std::string PortPath(int port, const std::string& directory) {
    return directory + "/" + PrinterPortFile(port);
}

// The folder as the system names it, without links; empty when it has none.
std::string RealFolder(const char* folder) {
    char resolved[PATH_MAX];
    return folder != nullptr && ::realpath(folder, resolved) != nullptr ? resolved : "";
}

// The port file as the user can find it: its name when the program works in
// the folder it was started from (the one the shell says, PWD), else its
// whole path, as when the program works in the user's own folder.
std::string PortFileShown(int port, const std::string& directory) {
    const std::string folder = RealFolder(directory.c_str());
    if (folder.empty()) {
        return PortPath(port, directory);
    }
    if (folder == RealFolder(std::getenv("PWD"))) {
        return PrinterPortFile(port);
    }
    return (folder == "/" ? "" : folder) + "/" + PrinterPortFile(port);
}

ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
    const SigpipeHeldBack held;
    return write(fd, data, size);
}

class PortChannel final : public PrinterChannel {
public:
    PortChannel(int fd, std::chrono::milliseconds stallLimit, std::string shown, GiveUpAsked giveUp)
        : fd_(fd), stallLimit_(stallLimit), writeContext_(WriteContextOf(fd)),
          shown_(std::move(shown)), giveUp_(std::move(giveUp)) {}
    PortChannel(const PortChannel&) = delete;
    PortChannel& operator=(const PortChannel&) = delete;
    ~PortChannel() override {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    // Some file systems report a full disk or a failed device only when the
    // file is closed.
    void Close() override {
        const int fd = fd_;
        fd_ = -1;
        if (fd >= 0 && close(fd) != 0 && errno != EINTR) {
            RaiseErrno(errno, ErrorContext::Printer);
        }
    }

    [[nodiscard]] Delivery Delivered() const override {
        return {.where = shown_, .givenUp = givenUp_};
    }

    void Write(std::string_view bytes) override {
        if (givenUp_) {
            return; // the run is being given up; the Esc is the program's to read
        }
        if (fd_ < 0) {
            throw RunTimeError(errors::DeviceUnavailable); // written after Close
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = WriteWithoutSigpipe(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno == EAGAIN) {
                if (!WaitUntilWritable()) {
                    givenUp_ = true;
                    return;
                }
                continue;
            }
            RaiseErrno(n < 0 ? errno : EIO, writeContext_);
        }
    }

private:
    // A port that is a plain file is a spool file on a disk: a disk that
    // fills up under it is "Disk Full", not a printer out of paper.
    static ErrorContext WriteContextOf(int fd) {
        struct stat entry {};
        if (fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
            return ErrorContext::CreateOrWrite;
        }
        return ErrorContext::Printer;
    }

    // A full pipe or a busy device: wait for room, at most the stall limit,
    // and looking every tenth of a second whether the user gave up (false).
    bool WaitUntilWritable() {
        using Clock = std::chrono::steady_clock;
        constexpr std::chrono::milliseconds kTick{100};
        const auto deadline = Clock::now() + stallLimit_;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd want{fd_, POLLOUT, 0};
            const int ready = poll(&want, 1, static_cast<int>(std::clamp(left, {}, kTick).count()));
            if (ready > 0) {
                return true; // room, or POLLERR or POLLHUP: the next write tells
            }
            if (ready < 0 && errno != EINTR) {
                RaiseErrno(errno, ErrorContext::Printer);
            }
            if (giveUp_ && giveUp_()) {
                return false;
            }
            if (Clock::now() >= deadline) {
                RaiseErrno(EAGAIN, ErrorContext::Printer);
            }
        }
    }

    int fd_;
    std::chrono::milliseconds stallLimit_;
    ErrorContext writeContext_;
    std::string shown_;
    GiveUpAsked giveUp_;
    bool givenUp_ = false;
};

} // namespace

std::string PrinterPortFile(int port) {
    if (port < 1 || port > 3) {
        return {};
    }
    return "LPT" + std::to_string(port) + ".PRN";
}

bool PrinterPortReady(int port, const std::string& directory) {
    if (port < 1 || port > 3) {
        return false;
    }
    return CanOpenForAppending(PortPath(port, directory));
}

std::unique_ptr<PrinterChannel> OpenPrinterPort(int port, const std::string& directory,
                                                std::chrono::milliseconds stallLimit,
                                                GiveUpAsked giveUp) {
    if (port < 1 || port > 3) {
        throw RunTimeError(errors::BadFileName);
    }
    // The port's name is reached through trusted links only, as every name
    // the program writes to.
    FileDescriptor opened;
    if (int error = OpenForAppending(PortPath(port, directory), 0600, opened)) {
        RaiseErrno(error, ErrorContext::Printer);
    }
    return std::make_unique<PortChannel>(opened.Release(), stallLimit,
                                         PortFileShown(port, directory), std::move(giveUp));
}

} // namespace larkspan::platform
