// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/printers/lpt_printer.h"
#include "tests/support/child_process.h"
#include "tests/support/other_user.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using larkspan::platform::OpenPrinterPort;
using larkspan::platform::PrinterPortFile;
using larkspan::platform::PrinterPortReady;
using larkspan::platform::RunTimeError;
namespace errors = larkspan::platform::errors;

// Gives each test its own folder and owns the read ends of the pipes made in it, which stay open
// until TearDown unless a test closes one itself.
class PrinterPorts : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the pattern must be a writable string;
        // afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "lpt-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        for (int fd : open_) {
            close(fd);
        }
        fs::remove_all(dir_);
    }
    [[nodiscard]] std::string Dir() const { return dir_.string(); }
    [[nodiscard]] fs::path Port(int n) const { return dir_ / PrinterPortFile(n); }
    // A named pipe at port n, with a reader if asked.
    int MakePipe(int n, bool withReader) {
        EXPECT_EQ(mkfifo(Port(n).c_str(), 0600), 0);
        if (!withReader) {
            return -1;
        }
        // Without O_NONBLOCK this open would wait for a writer, and the writer is opened later by
        // the same thread.
        int fd = open(Port(n).c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        open_.push_back(fd);
        return fd;
    }
    // Gives 0 when the action raises no RunTimeError; any other exception passes through and fails
    // the test.
    static int CodeOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const RunTimeError& e) {
            return e.Code();
        }
        return 0;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::vector<int> open_;
};

TEST_F(PrinterPorts, PortNamesAreLptnDotPrn) {
    EXPECT_EQ(PrinterPortFile(1), "LPT1.PRN");
    EXPECT_EQ(PrinterPortFile(3), "LPT3.PRN");
    EXPECT_EQ(PrinterPortFile(0), "");
    EXPECT_EQ(PrinterPortFile(4), "");
}

TEST_F(PrinterPorts, APlainFileIsCreatedPrivateAndAppendedTo) {
    EXPECT_TRUE(PrinterPortReady(2, Dir()));
    EXPECT_FALSE(fs::exists(Port(2))) << "asking whether the port is ready created its file";
    // The handle is a temporary that is gone after this statement, so the block below opens the
    // port afresh and must add to the file, not truncate it.
    OpenPrinterPort(2, Dir())->Write("first\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Port(2).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    {
        auto channel = OpenPrinterPort(2, Dir());
        channel->Write("second\r\n");
        channel->Write("\x0c\r\n");
    }
    EXPECT_EQ(Contents(Port(2)), "first\r\nsecond\r\n\x0c\r\n");
    EXPECT_TRUE(PrinterPortReady(2, Dir()));
}

TEST_F(PrinterPorts, PortsOutsideOneToThreeAreNeverReadyAndCannotBeOpened) {
    for (int port : {0, 4, -1}) {
        EXPECT_FALSE(PrinterPortReady(port, Dir())) << port;
        EXPECT_EQ(CodeOf([&] { OpenPrinterPort(port, Dir()); }), errors::BadFileName) << port;
    }
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PrinterPorts, APipeWithoutReaderIsNotReadyAndDoesNotBlock) {
    MakePipe(1, false);
    EXPECT_FALSE(PrinterPortReady(1, Dir()));
    // A blocking open for writing would wait here for a reader that never comes, so a hang is also
    // a failure of this test.
    EXPECT_EQ(CodeOf([&] { OpenPrinterPort(1, Dir()); }), errors::DeviceUnavailable);
}

TEST_F(PrinterPorts, APipeWithAReaderIsReadyAndCarriesTheOutput) {
    const int reader = MakePipe(1, true);
    EXPECT_TRUE(PrinterPortReady(1, Dir()));
    OpenPrinterPort(1, Dir())->Write("LINE\r\n");
    std::array<char, 64> got{};
    const ssize_t n = read(reader, got.data(), got.size());
    // A failed read gives -1; raised to 0 it compares as an empty string instead of becoming a
    // huge length.
    EXPECT_EQ(std::string(got.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
              "LINE\r\n");
}

TEST_F(PrinterPorts, AReaderGoingAwayIsADeviceFaultNotTheEndOfTheProgram) {
    const int reader = MakePipe(3, true);
    auto channel = OpenPrinterPort(3, Dir());
    close(reader);
    // The descriptor is already closed, so TearDown must not close that number again: it may
    // belong to another file by then.
    open_.clear();
    EXPECT_EQ(CodeOf([&] { channel->Write("lost\r\n"); }), errors::DeviceFault);
    // The SIGPIPE of that write was taken back, not left pending.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST_F(PrinterPorts, AReaderThatTakesNothingTimesOut) {
    // The reader stays open in the fixture, so the write fails for want of room and not for want
    // of a reader.
    MakePipe(1, true);
    auto channel = OpenPrinterPort(1, Dir(), std::chrono::milliseconds(50));
    // More than a pipe holds, to a reader that never reads.
    const std::string page(1 << 20, 'x');
    EXPECT_EQ(CodeOf([&] { channel->Write(page); }), errors::DeviceTimeout);
}

// Esc while the program waits for a printer that takes nothing: the wait
// asks about ten times a second and ends when the user gives up, long
// before the printer would time out. The run so given up writes nothing
// more, and says so.
TEST_F(PrinterPorts, AWaitForAPrinterThatTakesNothingEndsWhenTheUserGivesUp) {
    const int reader = MakePipe(1, true);
    int asked = 0;
    auto channel =
        OpenPrinterPort(1, Dir(), std::chrono::seconds(5), [&asked] { return ++asked == 3; });
    const std::string page(1 << 20, 'x');
    EXPECT_EQ(CodeOf([&] { channel->Write(page); }), 0) << "given up, not timed out";
    EXPECT_EQ(asked, 3) << "asked until it said so, then no more";
    std::vector<char> taken(page.size());
    const ssize_t before = read(reader, taken.data(), taken.size());
    EXPECT_GT(before, 0);
    EXPECT_LT(before, static_cast<ssize_t>(page.size()));
    channel->Write("more\r\n");
    channel->Close();
    EXPECT_EQ(read(reader, taken.data(), taken.size()), 0) << "nothing more was written";
    EXPECT_TRUE(channel->Delivered().givenUp);
}

TEST_F(PrinterPorts, ADirectoryOfThatNameIsNotAPrinter) {
    fs::create_directory(Port(1));
    EXPECT_FALSE(PrinterPortReady(1, Dir()));
    EXPECT_EQ(CodeOf([&] { OpenPrinterPort(1, Dir()); }), errors::PathFileAccess);
}

TEST_F(PrinterPorts, ALinkIsFollowedToItsDevice) {
    // /dev/full opens normally and refuses each write with ENOSPC, so the port counts as ready and
    // the error appears only on Write.
    fs::create_symlink("/dev/full", Port(1));
    EXPECT_TRUE(PrinterPortReady(1, Dir()));
    auto channel = OpenPrinterPort(1, Dir());
    EXPECT_EQ(CodeOf([&] { channel->Write("no room\r\n"); }), errors::OutOfPaper);
}

TEST_F(PrinterPorts, ASpoolFileOnAFullDiskIsDiskFull) {
    // A file size limit stands in for the full disk: the write fails with
    // EFBIG once SIGXFSZ is ignored, as the program ignores it.
    const auto code = larkspan::testing::ResultInChild([&] {
        // The signal setting and the limit hold for the whole process, and a lowered hard limit
        // cannot be raised again without privilege, hence the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto channel = OpenPrinterPort(1, Dir());
        return CodeOf([&] { channel->Write(std::string(200, 'x')); });
    });
    EXPECT_EQ(code, errors::DiskFull);
}

// A port's name is followed as a link only when the link is the user's own
// or root's: through a link another user put in the folder, nothing is
// printed into the file it leads to, and the port is not ready.
TEST_F(PrinterPorts, AnotherUsersLinkIsNeverPrintedThrough) {
    if (!larkspan::testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << larkspan::testing::kNeedsRoot;
    }
    using larkspan::testing::kAlice;
    using larkspan::testing::kBob;
    // mkdtemp leaves the folder open to its creator alone. Mode 0777 lets the other users in, and
    // without the sticky bit Linux's own protected_symlinks rule does not apply, so a refusal has
    // to come from the printer code.
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    const fs::path target = dir_ / "alice.txt";
    { std::ofstream(target) << "Alice's own file\n"; }
    ASSERT_TRUE(larkspan::testing::GiveTo(target, kAlice, larkspan::testing::kAliceGroup));
    for (const uid_t owner : {kAlice, kBob, uid_t{0}}) {
        SCOPED_TRACE(owner);
        fs::create_symlink(target, Port(1));
        ASSERT_TRUE(larkspan::testing::GiveTo(Port(1), owner, larkspan::testing::kTeam));
        const auto printed = larkspan::testing::ResultAsUser(kAlice, [&] {
            const bool ready = PrinterPortReady(1, Dir());
            const int code = CodeOf([&] {
                auto channel = OpenPrinterPort(1, Dir());
                channel->Write("printed\r\n");
                // Closing inside CodeOf makes a RunTimeError raised at that point count as well.
                channel->Close();
            });
            // Readiness must agree with the outcome: for Bob's link, not ready and a nonzero code
            // agree, so the code is returned; ready with a failed open gives 1.
            return ready == (code == 0) ? code : 1;
        });
        EXPECT_EQ(printed, std::optional(owner == kBob ? errors::PathFileAccess : 0));
        EXPECT_EQ(Contents(target),
                  owner == kBob ? "Alice's own file\n" : "Alice's own file\nprinted\r\n");
        { std::ofstream(target) << "Alice's own file\n"; }
        // Removes the link and not its target, freeing the name for the next owner's link.
        fs::remove(Port(1));
    }
}

TEST_F(PrinterPorts, ADanglingLinkIsAnAbsentPrinterAndCreatesNothing) {
    const fs::path target = dir_ / "elsewhere" / "printer";
    // The parent folder exists, so an open that creates missing files would succeed through the
    // link and leave the target behind.
    fs::create_directory(dir_ / "elsewhere");
    fs::create_symlink(target, Port(2));
    EXPECT_FALSE(PrinterPortReady(2, Dir()));
    EXPECT_EQ(CodeOf([&] { OpenPrinterPort(2, Dir()); }), errors::DeviceUnavailable);
    EXPECT_FALSE(fs::exists(target));
}

} // namespace

// Whose is it, for the spool file: in a folder the team shares (2770), a
// plain file at the port's name is printed into only when it is the user's
// own, and is then left the user's alone (0600) since it holds a
// taxpayer's data; another user's file (planted there, 0666, to read what
// is printed) is a port that is not ready, as another user's link is, and
// nothing goes into it. A named pipe reached by the user's own link is a
// spooler's and keeps its mode.
TEST_F(PrinterPorts, APlainFileIsPrintedIntoOnlyWhenItIsTheUsersOwn) {
    if (!larkspan::testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << larkspan::testing::kNeedsRoot;
    }
    using larkspan::testing::kAlice;
    using larkspan::testing::kBob;
    using larkspan::testing::kTeam;
    ASSERT_EQ(chown(dir_.c_str(), 0, kTeam), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 02770), 0);
    struct Case {
        const char* what;
        uid_t owner;  // of the plain file at the port's name
        mode_t mode;  // its mode before
        uid_t runner; // who prints
        bool printed;
        mode_t after; // its mode after
    };
    const Case cases[] = {
        {"Alice's own file, 0644", kAlice, 0644, kAlice, true, 0600},
        {"Alice's own file, 0600", kAlice, 0600, kAlice, true, 0600},
        {"Bob's file, 0666", kBob, 0666, kAlice, false, 0666},
        {"root's file, 0666, Alice printing", 0, 0666, kAlice, false, 0666},
        {"Bob's file, 0666, root printing", kBob, 0666, 0, false, 0666},
        {"root's own file, 0644", 0, 0644, 0, true, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(Port(1)) << "before\n"; }
        ASSERT_TRUE(larkspan::testing::GiveTo(Port(1), c.owner, kTeam));
        ASSERT_EQ(chmod(Port(1).c_str(), c.mode), 0);
        const auto result = larkspan::testing::ResultAsUser(c.runner, [&] {
            const bool ready = PrinterPortReady(1, Dir());
            const int code = CodeOf([&] {
                auto channel = OpenPrinterPort(1, Dir());
                channel->Write("SSN: 123-45-6789\r\n");
                channel->Close();
            });
            return ready == (code == 0) ? code : 1;
        });
        EXPECT_EQ(result, std::optional(c.printed ? 0 : errors::PathFileAccess));
        EXPECT_EQ(Contents(Port(1)), c.printed ? "before\nSSN: 123-45-6789\r\n" : "before\n");
        struct stat info {};
        ASSERT_EQ(stat(Port(1).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(info.st_uid, c.owner);
        fs::remove(Port(1));
    }

    const fs::path pipe = dir_ / "spooler";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_EQ(chmod(pipe.c_str(), 0666), 0);
    fs::create_symlink(pipe, Port(2));
    ASSERT_TRUE(larkspan::testing::GiveTo(pipe, kAlice, kTeam));
    ASSERT_TRUE(larkspan::testing::GiveTo(Port(2), kAlice, kTeam));
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    open_.push_back(reader);
    const auto piped = larkspan::testing::ResultAsUser(
        kAlice, [&] { return CodeOf([&] { OpenPrinterPort(2, Dir())->Write("LINE\r\n"); }); });
    EXPECT_EQ(piped, std::optional(0));
    struct stat info {};
    ASSERT_EQ(stat(pipe.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666U) << "a spooler's pipe keeps its mode";
}

// A port is a plain file, a named pipe or a character device. A block
// device (a disk, written from its first byte) reached by a trusted link is
// never opened: the port is not ready, as through another user's link.
TEST_F(PrinterPorts, ABlockDeviceIsNoPort) {
    if (!larkspan::testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << larkspan::testing::kNeedsRoot;
    }
    // A block device of a number no driver has: opening it would fail with
    // "no such device", which tells an open that was tried from one that
    // was not.
    const fs::path disk = dir_ / "disk";
    ASSERT_EQ(mknod(disk.c_str(), S_IFBLK | 0600, makedev(240, 0)), 0);
    fs::create_symlink(disk, Port(1));
    EXPECT_FALSE(PrinterPortReady(1, Dir()));
    EXPECT_EQ(CodeOf([&] { OpenPrinterPort(1, Dir()); }), errors::PathFileAccess);
}
