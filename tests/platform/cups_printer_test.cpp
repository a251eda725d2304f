// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The printer ports routed to the CUPS print system, against a real cupsd of
// the test's own (tests/support/cups_scheduler.h).

#include "platform/errors/runtime_error.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/printer_routing.h"
#include "tests/support/child_process.h"
#include "tests/support/cups_scheduler.h"
#include "tests/support/pdf_text.h"
#include "tests/support/runtime_error_code.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace {

using larkspan::platform::CupsDestinationState;
using larkspan::platform::DestinationState;
using larkspan::platform::GiveUpAsked;
using larkspan::platform::LayOutSheets;
using larkspan::platform::OpenCupsPrinter;
using larkspan::platform::OpenRoutedPrinter;
using larkspan::platform::Paper;
using larkspan::platform::ParsePrinterRouting;
using larkspan::platform::PrinterRouting;
using larkspan::platform::RoutedPrinterReady;
using larkspan::platform::RunTimeError;
using larkspan::testing::CupsScheduler;
using larkspan::testing::PdfInfo;
using larkspan::testing::PdfPageTexts;
using larkspan::testing::ReadBytes;
using larkspan::testing::ResultInChild;
using larkspan::testing::RunTimeErrorCode;
using larkspan::testing::SamePages;
using larkspan::testing::SheetTexts;
using larkspan::testing::SilentScheduler;
using larkspan::testing::TempDir;
namespace errors = larkspan::platform::errors;
using JobState = CupsScheduler::JobState;

// The bound the tests give an exchange with the print system, in place of
// the program's 3 seconds.
constexpr std::chrono::milliseconds kShortBound{300};
// The bound of the waits that Esc ends: longer than a tick, shorter than
// libcups's own wait of a second.
constexpr std::chrono::milliseconds kEscBound{800};

PrinterRouting Routing(const char* text) {
    return ParsePrinterRouting(text, "PRINTERS.CFG");
}

// Two printed pages the way the reports end them, then every byte value, so
// that nothing on the way may translate, drop or add a byte.
std::string Printout() {
    std::string bytes = "Page 1\r\n\f\r\n    Page 2\r\n\f\r\n";
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

TEST(CupsPort, OnePrintRunIsOneJobOfExactlyTheBytesWrittenUnderTheRunsName) {
    CupsScheduler cups({{.name = "Raw"}});
    auto channel = OpenRoutedPrinter(Routing("LPT2 = cups Raw\n"), 2);
    channel->Name({.fileName = "SMITH", .report = "all"});
    const std::string bytes = Printout();
    channel->Write(bytes.substr(0, 10));
    channel->Write(bytes.substr(10));
    channel->Close();

    const auto jobs = cups.WaitForJobs("Raw", 1);
    ASSERT_EQ(jobs.size(), 1U) << cups.Log();
    EXPECT_EQ(jobs[0].bytes, bytes);
    EXPECT_EQ(jobs[0].title, "Larkspan 1990: SMITH all");
    EXPECT_EQ(channel->Delivered(), (larkspan::platform::Delivery{.where = "job 1 on Raw"}));
}

TEST(CupsPort, ARunThatPrintsNothingOrIsAbandonedByAnErrorSendsNoJob) {
    CupsScheduler cups({{.name = "Raw", .isDefault = true}});
    const PrinterRouting routing = Routing("LPT1 = cups\n");
    OpenRoutedPrinter(routing, 1)->Close();
    try {
        auto channel = OpenRoutedPrinter(routing, 1);
        channel->Name({.fileName = "SMITH", .report = "worksheet"});
        channel->Write("half a worksheet\r\n");
        throw RunTimeError(errors::FileNotFound); // a rate table went missing
    } catch (const RunTimeError&) {
    }
    auto last = OpenRoutedPrinter(routing, 1);
    last->Name({.fileName = "", .report = "form"});
    last->Write("the blank form\r\n\f\r\n");
    last->Close();

    // The queue prints in order, so once the last run is out, an earlier
    // job would have been too.
    const auto jobs = cups.WaitForJobs("Raw", 1);
    ASSERT_EQ(jobs.size(), 1U) << cups.Log();
    EXPECT_EQ(jobs[0].bytes, "the blank form\r\n\f\r\n");
    EXPECT_EQ(jobs[0].title, "Larkspan 1990: form");
}

TEST(CupsPort, ReadyOnlyWhenTheDestinationExistsAndIsNotStopped) {
    CupsScheduler cups({{.name = "Raw", .isDefault = true},
                        {.name = "Paused", .stopped = true},
                        {.name = "Refusing", .refusing = true}});
    struct Case {
        const char* routing;
        bool ready;
        const char* why;
    };
    const Case cases[] = {
        {"LPT1 = cups Raw", true, "an idle queue"},
        {"LPT1 = cups", true, "the system's default destination"},
        {"LPT1 = cups Paused", false, "a stopped queue"},
        {"LPT1 = cups Refusing", false, "a queue that does not accept jobs"},
        {"LPT1 = cups Gone", false, "a destination the scheduler does not have"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoutedPrinterReady(Routing(c.routing), 1), c.ready) << c.why;
    }
    // The first bytes of a run find out again.
    EXPECT_EQ(
        RunTimeErrorCode([] { OpenRoutedPrinter(Routing("LPT1 = cups Paused"), 1)->Write("x"); }),
        errors::DeviceUnavailable);
    EXPECT_EQ(CupsDestinationState("Gone"), DestinationState::Unknown);
    EXPECT_EQ(CupsDestinationState(""), DestinationState::Ready);

    cups.Stop();
    EXPECT_FALSE(RoutedPrinterReady(Routing("LPT1 = cups Raw"), 1)) << "the scheduler is gone";
    EXPECT_EQ(CupsDestinationState("Raw"), DestinationState::Unreachable);
}

TEST(CupsPort, NoSchedulerMeansNotReadyAndAnOpenThatFails) {
    TempDir dir;
    larkspan::testing::UseNoScheduler(dir);
    const PrinterRouting routing = Routing("LPT3 = cups Raw\n");
    EXPECT_FALSE(RoutedPrinterReady(routing, 3));
    EXPECT_EQ(RunTimeErrorCode([&] { OpenRoutedPrinter(routing, 3)->Write("x"); }),
              errors::DeviceUnavailable);
}

TEST(CupsPort, TheSchedulerStoppedMidRunIsDeviceNotAvailable) {
    CupsScheduler cups({{.name = "Raw"}});
    auto channel = OpenRoutedPrinter(Routing("LPT1 = cups Raw"), 1);
    channel->Name({.fileName = "SMITH", .report = "all"});
    channel->Write("The worksheet begins\r\n");
    cups.Stop();
    EXPECT_EQ(RunTimeErrorCode([&] { channel->Write("and goes on\r\n"); }),
              errors::DeviceUnavailable)
        << "noticed while the run prints, not only at its end";
    EXPECT_EQ(RunTimeErrorCode([&] { channel->Write("more"); }), errors::DeviceUnavailable)
        << "a run that failed takes nothing more";
}

// However the scheduler keeps silent (a server that takes the connection and
// never answers, a real cupsd held still), asking it ends in a few seconds
// with "not ready". Asked in a child, so that a wait without end cannot hold
// the test: the child is ended after 10 seconds.
TEST(CupsPort, ASchedulerThatDoesNotAnswerIsAPrinterNotReadyWithinSeconds) {
    const auto readyInChild = [](const char* name) {
        return ResultInChild([name] {
            return CupsDestinationState(name, {}, kShortBound) == DestinationState::Ready ? 1 : 0;
        });
    };
    {
        const SilentScheduler silent;
        EXPECT_EQ(readyInChild("Raw"), 0) << "a server that never answers";
        EXPECT_EQ(readyInChild(""), 0) << "its default destination";
    }
    CupsScheduler cups({{.name = "Raw", .isDefault = true}});
    EXPECT_EQ(readyInChild("Raw"), 1);
    cups.Pause();
    EXPECT_EQ(readyInChild("Raw"), 0) << "cupsd held still";
    EXPECT_EQ(readyInChild(""), 0) << "cupsd held still, its default destination";
    cups.Resume();
    EXPECT_EQ(readyInChild("Raw"), 1) << "cupsd going on";
}

// LARKSPAN_CUPS_WAIT set for one scope, and put back as it was.
class CupsWaitSet {
public:
    explicit CupsWaitSet(const char* value) {
        if (const char* before = std::getenv(kName)) {
            before_ = before;
        }
        Set(value);
    }
    CupsWaitSet(const CupsWaitSet&) = delete;
    CupsWaitSet& operator=(const CupsWaitSet&) = delete;
    ~CupsWaitSet() { Set(before_ ? before_->c_str() : nullptr); }

private:
    static constexpr const char* kName = "LARKSPAN_CUPS_WAIT";
    static void Set(const char* value) {
        if (value == nullptr) {
            ::unsetenv(kName);
        } else {
            ::setenv(kName, value, 1);
        }
    }
    std::optional<std::string> before_;
};

// The program's ports wait as long as LARKSPAN_CUPS_WAIT says, in
// milliseconds, when it is a number of the range; else the 3 seconds.
TEST(CupsPort, ThePortsBoundIsLarkspanCupsWaitWhenItIsANumberOfTheRange) {
    using std::chrono::milliseconds;
    struct Case {
        const char* value; // nullptr: unset
        milliseconds bound;
    };
    const Case cases[] = {
        {nullptr, milliseconds(3000)},  {"", milliseconds(3000)},
        {"250", milliseconds(250)},     {"100", milliseconds(100)},
        {"60000", milliseconds(60000)}, {"99", milliseconds(3000)},
        {"60001", milliseconds(3000)},  {"-500", milliseconds(3000)},
        {"2s", milliseconds(3000)},     {"500 ", milliseconds(3000)},
        {"0x200", milliseconds(3000)},  {"99999999999999999999", milliseconds(3000)},
    };
    for (const Case& c : cases) {
        const CupsWaitSet set(c.value);
        EXPECT_EQ(larkspan::platform::SchedulerBoundFromEnvironment(), c.bound)
            << (c.value ? c.value : "unset");
    }
    // The routed ports take it: a server that never answers is given up on
    // after a few of the tenths of a second at which Esc is looked for,
    // not after thirty of them.
    const SilentScheduler silent;
    const CupsWaitSet set("200");
    const PrinterRouting routing = Routing("LPT1 = cups Raw");
    // How often the wait asked whether the user gave up; 0 when it did not
    // end as a printer that is not ready.
    const auto asked = [](const std::function<bool(const GiveUpAsked&)>& notReady) {
        return ResultInChild([&notReady] {
            int calls = 0;
            const bool failed = notReady([&calls] {
                ++calls;
                return false;
            });
            return failed ? calls : 0;
        });
    };
    const std::optional<int> ready = asked(
        [&](const GiveUpAsked& giveUp) { return !RoutedPrinterReady(routing, 1, ".", giveUp); });
    const std::optional<int> open = asked([&](const GiveUpAsked& giveUp) {
        return RunTimeErrorCode([&] { OpenRoutedPrinter(routing, 1, ".", giveUp)->Write("x"); }) ==
               errors::DeviceUnavailable;
    });
    for (const std::optional<int>& calls : {ready, open}) {
        ASSERT_TRUE(calls) << "the child ended in time";
        EXPECT_GT(*calls, 0) << "not ready, and Esc was looked for";
        EXPECT_LT(*calls, 10) << "within the bound set, not the 3 seconds";
    }
}

// A job whose scheduler stopped answering while it printed: the run fails
// within seconds, and the job, which the scheduler still holds when it comes
// back, is cancelled at the next exchange with it.
TEST(CupsPort, AJobBegunWhenTheSchedulerWentAwayIsCancelledWhenItAnswersAgain) {
    CupsScheduler cups({{.name = "Raw"}});
    const PrinterRouting routing = Routing("LPT1 = cups Raw\n");
    const std::optional<int> code = ResultInChild(
        [&] {
            auto channel = OpenCupsPrinter("Raw", {}, kShortBound);
            channel->Name({.fileName = "SMITH", .report = "all"});
            channel->Write("The worksheet begins\r\n");
            cups.Pause();
            const std::optional<int> failure = RunTimeErrorCode([&] { channel->Close(); });
            cups.Resume();
            RoutedPrinterReady(routing, 1); // the next exchange with it
            return failure.value_or(0);
        },
        20);
    cups.Resume(); // also when the child did not get to it
    EXPECT_EQ(code, errors::DeviceUnavailable);
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Cancelled}) << cups.Log();

    // A program that ends before it asks the scheduler again cancels the job
    // as it ends.
    const std::optional<int> ended = ResultInChild(
        [&] {
            auto channel = OpenCupsPrinter("Raw", {}, kShortBound);
            channel->Write("The worksheet begins\r\n");
            cups.Pause();
            const std::optional<int> failure = RunTimeErrorCode([&] { channel->Close(); });
            cups.Resume();
            std::exit(failure.value_or(0)); // the end of the program, as the user leaves
            return 0;
        },
        20);
    cups.Resume();
    EXPECT_EQ(ended, errors::DeviceUnavailable);
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>(2, JobState::Cancelled)) << cups.Log();
}

// A queue with a driver gets the PDF of the run, the 80 x 66 page in the
// middle of the queue's paper: read back, every page holds the printout's
// text in its columns (the social security number whole up to column 78),
// one page per form feed and none after the last.
TEST(CupsPort, AQueueThatIsNotRawGetsThePdfOfTheRunLaidOutForItsPaper) {
    CupsScheduler cups({{.name = "OfficeA4", .paper = "A4"},
                        {.name = "OfficeLetter", .paper = "Letter"},
                        {.name = "OfficeLegal", .paper = "Legal"}});
    const std::string golden =
        ReadBytes(LARKSPAN_SOURCE_DIR "/tests/reports/golden/worked_example/5_all.prn");
    const auto formFeeds = std::count(golden.begin(), golden.end(), '\f');
    struct Case {
        const char* queue;
        Paper paper;
        const char* size; // as pdfinfo tells it
    };
    for (const Case& c : {Case{"OfficeA4", Paper::A4, "595.276 x 841.89 pts (A4)"},
                          Case{"OfficeLetter", Paper::Letter, "612 x 792 pts (letter)"},
                          Case{"OfficeLegal", Paper::Legal, "612 x 1008 pts"}}) {
        auto channel =
            OpenRoutedPrinter(Routing(("LPT1 = cups " + std::string(c.queue)).c_str()), 1);
        channel->Name({.fileName = "SMITH", .report = "all"});
        // In pieces, as a run hands its pages over.
        for (std::size_t at = 0; at < golden.size(); at += 1000) {
            channel->Write(std::string_view(golden).substr(at, 1000));
        }
        channel->Close();
        const auto jobs = cups.WaitForJobs(c.queue, 1);
        ASSERT_EQ(jobs.size(), 1U) << cups.Log();
        EXPECT_EQ(jobs[0].title, "Larkspan 1990: SMITH all");
        EXPECT_TRUE(
            SamePages(PdfPageTexts(jobs[0].bytes, c.paper), SheetTexts(LayOutSheets(golden))))
            << c.queue;
        const std::string info = PdfInfo(jobs[0].bytes);
        EXPECT_NE(info.find("Pages:           " + std::to_string(formFeeds) + "\n"),
                  std::string::npos)
            << c.queue << "\n"
            << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << c.queue << "\n" << info;
    }
}

// Esc during a wait for the scheduler: every wait asks `giveUp` as it goes
// (about ten times a second) and ends as soon as it says so. A run given up
// so tells it, sends nothing more and leaves its job to be cancelled.
TEST(CupsPort, AWaitForTheSchedulerEndsWhenTheUserGivesUp) {
    {
        const SilentScheduler silent;
        const std::optional<int> asked = ResultInChild([] {
            int calls = 0;
            const bool ready = RoutedPrinterReady(Routing("LPT1 = cups Raw"), 1, ".",
                                                  [&calls] { return ++calls == 5; });
            return ready ? 0 : calls;
        });
        EXPECT_EQ(asked, 5) << "asked until it said so, then no more";
    }
    CupsScheduler cups({{.name = "Raw"}});
    const PrinterRouting routing = Routing("LPT1 = cups Raw\n");
    const std::optional<int> givenUp = ResultInChild(
        [&] {
            int calls = 0;
            bool paused = false;
            auto channel =
                OpenRoutedPrinter(routing, 1, ".", [&] { return paused && ++calls == 3; });
            channel->Write("The worksheet begins\r\n");
            cups.Pause();
            paused = true;
            channel->Write("and goes on\r\n\f\r\n");
            channel->Close(); // waits for the scheduler's answer, and gives up
            channel->Write("nothing more\r\n");
            cups.Resume();
            RoutedPrinterReady(routing, 1);
            return channel->Delivered() == larkspan::platform::Delivery{.givenUp = true} ? 1 : 0;
        },
        20);
    cups.Resume();
    EXPECT_EQ(givenUp, 1);
    EXPECT_EQ(cups.UnfinishedJobs("Raw"), std::vector<int>{}) << cups.Log();
    EXPECT_TRUE(cups.WaitForJobs("Raw", 1, std::chrono::milliseconds(500)).empty())
        << "the job given up printed nothing";
}

// A job cannot print before the program knows it is whole: it is held while
// the run prints, and let go when the scheduler has taken its last byte.
TEST(CupsPort, AJobIsHeldWhileTheRunPrintsAndReleasedWhenItIsWhole) {
    CupsScheduler cups({{.name = "Raw"}});
    auto channel = OpenRoutedPrinter(Routing("LPT1 = cups Raw"), 1);
    channel->Write("SSN: 123-45-6789\r\n");
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Held}) << cups.Log();
    channel->Write("the rest\r\n\f\r\n");
    channel->Close();
    const auto jobs = cups.WaitForJobs("Raw", 1);
    ASSERT_EQ(jobs.size(), 1U) << cups.Log();
    EXPECT_EQ(jobs[0].bytes, "SSN: 123-45-6789\r\nthe rest\r\n\f\r\n");
}

// The scheduler stopped in the middle of a run, and started again: the run
// failed, so its job, which the scheduler kept, stays held when it is back
// and is cancelled at the next exchange with it; it never prints.
TEST(CupsPort, ARunCutOffByTheSchedulersStopPrintsNothingWhenItComesBack) {
    CupsScheduler cups({{.name = "Raw"}});
    const PrinterRouting routing = Routing("LPT1 = cups Raw\n");
    auto channel = OpenRoutedPrinter(routing, 1);
    channel->Write("SSN: 123-45-6789\r\n");
    cups.Stop();
    EXPECT_EQ(RunTimeErrorCode([&] { channel->Write("the rest\r\n"); }), errors::DeviceUnavailable);
    channel.reset();
    cups.Restart();
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Held}) << cups.Log();
    RoutedPrinterReady(routing, 1); // the next exchange with it
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Cancelled}) << cups.Log();
    EXPECT_TRUE(cups.WaitForJobs("Raw", 1, std::chrono::milliseconds(0)).empty());
}

// The scheduler held still in the middle of a run: the run fails when the
// bound ends. When the scheduler goes on, it takes in what had reached it,
// but the job stays held, and the next exchange with it cancels the job.
TEST(CupsPort, ARunWhoseSchedulerFellSilentStaysHeldWhenItAnswersAgain) {
    CupsScheduler cups({{.name = "Raw"}});
    {
        auto channel = OpenCupsPrinter("Raw", {}, kShortBound);
        channel->Write("SSN: 123-45-6789\r\n");
        cups.Pause();
        EXPECT_EQ(RunTimeErrorCode([&] {
                      channel->Write("the rest\r\n\f\r\n");
                      channel->Close();
                  }),
                  errors::DeviceUnavailable);
    }
    cups.Resume();
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Held}) << cups.Log();
    CupsDestinationState("Raw", {}, kShortBound); // the next exchange with it
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Cancelled}) << cups.Log();
    EXPECT_TRUE(cups.WaitForJobs("Raw", 1, std::chrono::milliseconds(0)).empty());
}

// Esc while the program waits for the print system ends the wait at the
// next tenth of a second, long before the bound would, whichever wait it
// is: libcups's own second for the scheduler's "100 Continue" included.
// A run given up so prints nothing.
TEST(CupsPort, EscEndsEveryWaitForTheSchedulerBeforeTheBoundWould) {
    using Clock = std::chrono::steady_clock;
    // Esc is pressed a tick after the wait began.
    struct Key {
        Clock::time_point pressed = Clock::now() + std::chrono::milliseconds(100);
        GiveUpAsked Asked() const {
            return [at = pressed] { return Clock::now() >= at; };
        }
        bool BeforeTheBound() const { return Clock::now() < pressed + kEscBound; }
    };
    {
        const SilentScheduler silent;
        const Key esc;
        EXPECT_EQ(CupsDestinationState("Raw", esc.Asked(), kEscBound),
                  DestinationState::Unreachable);
        EXPECT_TRUE(esc.BeforeTheBound()) << "a server that never answers";
    }
    CupsScheduler cups({{.name = "Raw"}, {.name = "Office", .paper = "A4"}});
    struct Case {
        const char* what;
        const char* queue;
        const char* before; // written before cupsd is held still
        const char* after;  // written after it, then the run ends
    };
    const Case cases[] = {
        {"the first bytes of a run", "Raw", "", "The worksheet\r\n"},
        {"the end of a run", "Raw", "The worksheet\r\n", "\f\r\n"},
        {"the PDF of a run", "Office", "The worksheet\r\n\f\r\n", ""},
    };
    for (const Case& c : cases) {
        std::optional<Key> esc;
        auto channel = OpenCupsPrinter(
            c.queue, [&esc] { return esc && esc->Asked()(); }, kEscBound);
        channel->Write(c.before);
        cups.Pause();
        esc.emplace();
        EXPECT_FALSE(RunTimeErrorCode([&] {
            channel->Write(c.after);
            channel->Close();
        })) << c.what;
        EXPECT_TRUE(esc->BeforeTheBound()) << c.what;
        EXPECT_TRUE(channel->Delivered().givenUp) << c.what;
        cups.Resume();
    }
    // The first run had no job yet. The next exchange cancels the jobs the
    // program knows, the PDF run's too, whose making was given up before
    // the scheduler named it: its number, come late, is not lost. (It comes
    // on a connection of its own, so the exchange may come first: asked
    // again until the scheduler has answered both.)
    const auto allCancelled = [&cups](const char* queue) {
        const std::vector<JobState> states = cups.JobStates(queue);
        return !states.empty() && std::all_of(states.begin(), states.end(), [](JobState state) {
            return state == JobState::Cancelled;
        });
    };
    for (int ask = 0; ask < 50 && !(allCancelled("Raw") && allCancelled("Office")); ++ask) {
        CupsDestinationState("Raw", {}, kShortBound);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(cups.JobStates("Raw"), std::vector<JobState>{JobState::Cancelled}) << cups.Log();
    EXPECT_EQ(cups.JobStates("Office"), std::vector<JobState>{JobState::Cancelled}) << cups.Log();
    for (const char* queue : {"Raw", "Office"}) {
        EXPECT_TRUE(cups.WaitForJobs(queue, 1, std::chrono::milliseconds(0)).empty()) << queue;
    }
}

} // namespace
