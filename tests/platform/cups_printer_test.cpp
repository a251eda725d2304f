// The printer ports routed to the CUPS print system, against a real cupsd of
// the test's own (tests/support/cups_scheduler.h).

#include "platform/errors/runtime_error.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/printer_routing.h"
#include "tests/support/cups_scheduler.h"
#include "tests/support/runtime_error_code.h"

#include <gtest/gtest.h>

namespace {

using larkspan::platform::CheckRoutedDestinations;
using larkspan::platform::CupsDestinationState;
using larkspan::platform::DestinationState;
using larkspan::platform::OpenRoutedPrinter;
using larkspan::platform::ParsePrinterRouting;
using larkspan::platform::PrinterRouting;
using larkspan::platform::PrinterRoutingError;
using larkspan::platform::RoutedPrinterReady;
using larkspan::platform::RunTimeError;
using larkspan::testing::CupsScheduler;
using larkspan::testing::RunTimeErrorCode;
using larkspan::testing::TempDir;
namespace errors = larkspan::platform::errors;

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
    EXPECT_EQ(RunTimeErrorCode([] { OpenRoutedPrinter(Routing("LPT1 = cups Paused"), 1); }),
              errors::DeviceUnavailable);
    EXPECT_EQ(CupsDestinationState("Gone"), DestinationState::Unknown);

    cups.Stop();
    EXPECT_FALSE(RoutedPrinterReady(Routing("LPT1 = cups Raw"), 1)) << "the scheduler is gone";
    EXPECT_EQ(CupsDestinationState("Raw"), DestinationState::Unreachable);
}

TEST(CupsPort, NoSchedulerMeansNotReadyAndAnOpenThatFails) {
    TempDir dir;
    larkspan::testing::UseNoScheduler(dir);
    const PrinterRouting routing = Routing("LPT3 = cups Raw\n");
    EXPECT_FALSE(RoutedPrinterReady(routing, 3));
    EXPECT_EQ(RunTimeErrorCode([&] { OpenRoutedPrinter(routing, 3); }), errors::DeviceUnavailable);
    EXPECT_NO_THROW(CheckRoutedDestinations(routing, "PRINTERS.CFG"))
        << "a scheduler that is down now is no error in the routing";
}

TEST(CupsPort, ARoutingToADestinationTheSchedulerDoesNotKnowIsTold) {
    CupsScheduler cups({{.name = "Raw"}, {.name = "Paused", .stopped = true}});
    EXPECT_NO_THROW(
        CheckRoutedDestinations(Routing("LPT1 = cups Raw\nLPT2 = cups Paused\n"), "PRINTERS.CFG"));
    struct Case {
        const char* routing;
        const char* message;
    };
    const Case cases[] = {
        {"LPT1 = cups Raw\nLPT3 = cups Gone\n",
         "PRINTERS.CFG: LPT3: the print system has no destination \"Gone\""},
        {"LPT2 = cups\n", "PRINTERS.CFG: LPT2: the print system has no default destination"},
    };
    for (const Case& c : cases) {
        try {
            CheckRoutedDestinations(Routing(c.routing), "PRINTERS.CFG");
            ADD_FAILURE() << "accepted: " << c.routing;
        } catch (const PrinterRoutingError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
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

} // namespace
