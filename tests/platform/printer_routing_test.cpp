// The routing file: what it may say, what it may not, and where an unrouted
// port goes.

#include "platform/printers/printer_routing.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using larkspan::platform::OpenRoutedPrinter;
using larkspan::platform::ParsePrinterRouting;
using larkspan::platform::PortRoute;
using larkspan::platform::PortTarget;
using larkspan::platform::PrinterRouting;
using larkspan::platform::PrinterRoutingError;
using larkspan::platform::ReadPrinterRouting;
using larkspan::platform::RoutedPrinterReady;
using larkspan::testing::ReadBytes;
using larkspan::testing::TempDir;
using larkspan::testing::WriteBytes;

PrinterRouting With(PortRoute lpt1, PortRoute lpt2 = {}, PortRoute lpt3 = {}) {
    return PrinterRouting{{lpt1, lpt2, lpt3}};
}

TEST(PrinterRouting, EachPortGoesWhereItsLineSays) {
    struct Case {
        const char* text;
        PrinterRouting routing;
    };
    const Case cases[] = {
        {"", PrinterRouting{}},
        {"# only a comment\n\n   \n", PrinterRouting{}},
        {"LPT1 = cups\n", With({PortTarget::Cups, ""})},
        {"lpt2=CUPS Office_Laser\r\n", With({}, {PortTarget::Cups, "Office_Laser"})},
        {"  LPT3 = pdf /home/me/Tax Papers  \n",
         With({}, {}, {PortTarget::Pdf, "/home/me/Tax Papers"})},
        {"LPT1 = pdf\nLPT2 = file\nLPT3 = cups q@host",
         With({PortTarget::Pdf, ""}, {}, {PortTarget::Cups, "q@host"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePrinterRouting(c.text, "PRINTERS.CFG"), c.routing) << c.text;
    }
}

TEST(PrinterRouting, ALineItCannotFollowIsToldWithItsLineNeverDefaulted) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"LPT1 = printer\n",
         "PRINTERS.CFG line 1: \"printer\" is no destination; a port goes to file, cups [NAME] or "
         "pdf [FOLDER]"},
        {"# ports\nLPT4 = cups\n",
         "PRINTERS.CFG line 2: \"LPT4\" is no printer port (LPT1, LPT2 or LPT3)"},
        {"LPT1 cups\n", "PRINTERS.CFG line 1: expected PORT = DESTINATION, e.g. LPT1 = cups"},
        {"LPT1 = cups\nLPT1 = pdf\n", "PRINTERS.CFG line 2: LPT1 is routed twice"},
        {"LPT2 = cups Office Laser\n",
         "PRINTERS.CFG line 1: \"Office Laser\" is not a print system destination name"},
        {"LPT3 = file LPT1.PRN\n",
         "PRINTERS.CFG line 1: \"file\" takes nothing after it (the port's file is LPTn.PRN)"},
        {"LPT1 =\n",
         "PRINTERS.CFG line 1: \"\" is no destination; a port goes to file, cups [NAME] or pdf "
         "[FOLDER]"},
    };
    for (const Case& c : cases) {
        try {
            ParsePrinterRouting(c.text, "PRINTERS.CFG");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PrinterRoutingError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(PrinterRouting, TheFileIsOptionalButMustBeASmallRegularFile) {
    TempDir dir;
    EXPECT_EQ(ReadPrinterRouting(dir.File("PRINTERS.CFG")), PrinterRouting{});
    WriteBytes(dir.File("PRINTERS.CFG"), "LPT2 = pdf\n");
    EXPECT_EQ(ReadPrinterRouting(dir.File("PRINTERS.CFG")), With({}, {PortTarget::Pdf, ""}));

    fs::create_directory(dir.Path() / "ADIR.CFG");
    EXPECT_THROW(ReadPrinterRouting(dir.File("ADIR.CFG")), PrinterRoutingError);
    WriteBytes(dir.File("BIG.CFG"), std::string(std::size_t{64} * 1024, '#'));
    EXPECT_THROW(ReadPrinterRouting(dir.File("BIG.CFG")), PrinterRoutingError);
}

TEST(PrinterRouting, AnUnroutedPortIsItsSpoolFileAndAPdfPortNeedsAWritableFolder) {
    TempDir dir;
    const std::string here = dir.Path().string();
    const PrinterRouting none;
    EXPECT_TRUE(RoutedPrinterReady(none, 1, here));
    auto channel = OpenRoutedPrinter(none, 1, here);
    channel->Write("to the spool file\r\n");
    channel->Close();
    EXPECT_EQ(ReadBytes(dir.File("LPT1.PRN")), "to the spool file\r\n");
    EXPECT_FALSE(RoutedPrinterReady(none, 4, here)) << "no port 4, whatever the routing";

    EXPECT_TRUE(RoutedPrinterReady(With({PortTarget::Pdf, ""}), 1, here));
    EXPECT_FALSE(RoutedPrinterReady(With({PortTarget::Pdf, "no such folder"}), 1, here));
    WriteBytes(dir.File("a file"), "");
    EXPECT_FALSE(RoutedPrinterReady(With({PortTarget::Pdf, "a file"}), 1, here));
}

} // namespace
