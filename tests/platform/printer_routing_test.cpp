// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The routing file: what it may say, what it may not, and where an unrouted
// port goes.

#include "platform/files/files.h"
#include "platform/printers/printer_routing.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using larkspan::platform::OpenRoutedPrinter;
using larkspan::platform::Paper;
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

// The routes stand in port order, and one left out is the default route, which is also what a line
// saying "file" gives. A test can thus name just the ports it is about.
PrinterRouting With(PortRoute lpt1, PortRoute lpt2 = {}, PortRoute lpt3 = {}) {
    return PrinterRouting{{lpt1, lpt2, lpt3}};
}

TEST(PrinterRouting, EachPortGoesWhereItsLineSays) {
    struct Case {
        const char* text;
        PrinterRouting routing;
    };
    // The port and the destination word are read in either letter case and the blanks around "="
    // may be missing, but a name keeps its case: "lpt2=CUPS Office_Laser" gives "Office_Laser". A
    // comment is cut off before the last word is looked at, so "pdf Tax Papers Letter  # ok"
    // leaves the folder "Tax Papers" and the paper Letter, and "pdf LEGAL" leaves an empty folder.
    const Case cases[] = {
        {"", PrinterRouting{}},
        {"# only a comment\n\n   \n", PrinterRouting{}},
        {"LPT1 = cups\n", With({.target = PortTarget::Cups, .where = ""})},
        {"lpt2=CUPS Office_Laser\r\n",
         With({}, {.target = PortTarget::Cups, .where = "Office_Laser"})},
        {"  LPT3 = pdf /home/me/Tax Papers  \n",
         With({}, {}, {.target = PortTarget::Pdf, .where = "/home/me/Tax Papers"})},
        {"LPT1 = pdf\nLPT2 = file\nLPT3 = cups q@host",
         With({.target = PortTarget::Pdf, .where = ""}, {},
              {.target = PortTarget::Cups, .where = "q@host"})},
        // "#" after a blank starts a comment; inside a word it is the word's.
        {"   # an indented comment\nLPT1 = cups\t# the default one\n",
         With({.target = PortTarget::Cups, .where = ""})},
        {"LPT2 = file # as without a routing\n", PrinterRouting{}},
        {"LPT3 = pdf /home/me/Taxes    # a file per run\n",
         With({}, {}, {.target = PortTarget::Pdf, .where = "/home/me/Taxes"})},
        {"LPT3 = pdf /home/me/tax#1\n",
         With({}, {}, {.target = PortTarget::Pdf, .where = "/home/me/tax#1"})},
        {"LPT3 = pdf Taxes\r# a carriage return is a blank too\r\n",
         With({}, {}, {.target = PortTarget::Pdf, .where = "Taxes"})},
        // The last word of a PDF line may name the paper.
        {"LPT1 = pdf /home/me/Taxes a4\nLPT2 = pdf LEGAL\nLPT3 = pdf Tax Papers Letter  # ok\n",
         With({.target = PortTarget::Pdf, .where = "/home/me/Taxes", .paper = Paper::A4},
              {.target = PortTarget::Pdf, .where = "", .paper = Paper::Legal},
              {.target = PortTarget::Pdf, .where = "Tax Papers", .paper = Paper::Letter})},
        {"LPT1 = pdf ./a4\nLPT2 = pdf a4x\n", With({.target = PortTarget::Pdf, .where = "./a4"},
                                                   {.target = PortTarget::Pdf, .where = "a4x"})},
        // A last word that names no paper stays part of the folder.
        {"LPT1 = pdf /home/x/My PDFs\nLPT2 = pdf Taxes 1990\nLPT3 = pdf ./a5\n",
         With({.target = PortTarget::Pdf, .where = "/home/x/My PDFs"},
              {.target = PortTarget::Pdf, .where = "Taxes 1990"},
              {.target = PortTarget::Pdf, .where = "./a5"})},
        {"LPT1 = pdf Tax a123\nLPT2 = pdf Tax 4a\nLPT3 = pdf Tax letters\n",
         With({.target = PortTarget::Pdf, .where = "Tax a123"},
              {.target = PortTarget::Pdf, .where = "Tax 4a"},
              {.target = PortTarget::Pdf, .where = "Tax letters"})},
        // A destination's name may be any printable text, UTF-8 included.
        {"LPT2 = cups B\xc3\xbcro\n",
         With({}, {.target = PortTarget::Cups, .where = "B\xc3\xbcro"})},
    };
    for (const Case& c : cases) {
        // The cases without a .paper matter as much as those with one: "a4x", "4a" and "letters"
        // come close to a paper's name and must stay in the folder, and "./a4" is how a folder
        // called a4 is written.
        EXPECT_EQ(ParsePrinterRouting(c.text, "PRINTERS.CFG"), c.routing) << c.text;
    }
}

TEST(PrinterRouting, ALineItCannotFollowIsToldWithItsLineNeverDefaulted) {
    struct Case {
        // A std::string and not a char pointer, because one case holds a zero byte, where a
        // pointer's text would end. That case gives its length, 12, for the same reason.
        std::string text;
        // Compared whole, so a change to the wording of a message has to be made here as well.
        const char* message;
    };
    const Case cases[] = {
        {"LPT1 = printer\n",
         "PRINTERS.CFG line 1: \"printer\" is no destination; a port goes to file, cups [NAME] or "
         "pdf [FOLDER] [PAPER]"},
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
         "[FOLDER] [PAPER]"},
        {"LPT1 = # nothing but a comment\n",
         "PRINTERS.CFG line 1: \"\" is no destination; a port goes to file, cups [NAME] or pdf "
         "[FOLDER] [PAPER]"},
        {"LPT1 = cups#2\n",
         "PRINTERS.CFG line 1: \"cups#2\" is no destination; a port goes to file, cups [NAME] or "
         "pdf [FOLDER] [PAPER]"},
        // The file's bytes quoted so that they can neither drive the terminal
        // nor cut the message short.
        {"LPT1 = \x1b]2;owned\x07\n",
         "PRINTERS.CFG line 1: \"\\x1b]2;owned\\x07\" is no destination; a port goes to file, "
         "cups [NAME] or pdf [FOLDER] [PAPER]"},
        {std::string("LPT\0 = cups\n", 12),
         "PRINTERS.CFG line 1: \"LPT\\x00\" is no printer port (LPT1, LPT2 or LPT3)"},
        {"LPT\xc3\xa9\x9b = cups\n",
         "PRINTERS.CFG line 1: \"LPT\\xc3\\xa9\\x9b\" is no printer port (LPT1, LPT2 or LPT3)"},
        {"LPT2 = cups Off\x1b[7mice\n",
         "PRINTERS.CFG line 1: \"Off\\x1b[7mice\" is not a print system destination name"},
        {"LPT2 = cups Back\\slash\x7f\n",
         "PRINTERS.CFG line 1: \"Back\\slash\\x7f\" is not a print system destination name"},
        // Bytes that are no printable text: a C1 control, alone or in UTF-8,
        // and bytes that are no UTF-8 at all.
        {"LPT2 = cups Office\x9b"
         "2J\n",
         "PRINTERS.CFG line 1: \"Office\\x9b2J\" is not a print system destination name"},
        {"LPT2 = cups Office\xc2\x9b"
         "2J\n",
         "PRINTERS.CFG line 1: \"Office\\xc2\\x9b2J\" is not a print system destination name"},
        {"LPT2 = cups Off\xc3\n",
         "PRINTERS.CFG line 1: \"Off\\xc3\" is not a print system destination name"},
        {"LPT2 = cups \xc0\xaf"
         "etc\n",
         "PRINTERS.CFG line 1: \"\\xc0\\xafetc\" is not a print system destination name"},
        // A last word in the form of a paper's name that is none of the
        // program's papers.
        {"LPT1 = pdf /home/me/Taxes a5\n",
         "PRINTERS.CFG line 1: \"a5\" is no paper the program knows (letter, legal or a4); a "
         "folder of that name is written with its path (\"./a5\")"},
        {"LPT1 = file\nLPT3 = pdf B10\n",
         "PRINTERS.CFG line 2: \"B10\" is no paper the program knows (letter, legal or a4); a "
         "folder of that name is written with its path (\"./B10\")"},
        {"LPT2 = pdf Tax Papers Tabloid\n",
         "PRINTERS.CFG line 1: \"Tabloid\" is no paper the program knows (letter, legal or a4); "
         "a folder of that name is written with its path (\"./Tabloid\")"},
        {"LPT2 = pdf executive\n",
         "PRINTERS.CFG line 1: \"executive\" is no paper the program knows (letter, legal or "
         "a4); a folder of that name is written with its path (\"./executive\")"},
        {"LPT2 = pdf /tmp LEDGER\n",
         "PRINTERS.CFG line 1: \"LEDGER\" is no paper the program knows (letter, legal or a4); "
         "a folder of that name is written with its path (\"./LEDGER\")"},
    };
    for (const Case& c : cases) {
        // Caught by hand, since the text of the error is checked and not just its type.
        try {
            ParsePrinterRouting(c.text, "PRINTERS.CFG");
            // Does not end the test, so one line wrongly accepted does not hide the cases after
            // it.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PrinterRoutingError& error) {
            // Made a std::string so that the characters are compared; two char pointers would be
            // compared by address.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The example of the README, taken from the README itself.
TEST(PrinterRouting, TheReadmesExampleIsReadAsItStands) {
    const std::string readme = ReadBytes(std::string(LARKSPAN_SOURCE_DIR) + "/README.md");
    // The four blanks are part of the search: they mark a code block in the README, so a mention
    // of the file in running text is passed over.
    const auto start = readme.find("    # PRINTERS.CFG");
    ASSERT_NE(start, std::string::npos) << "the README shows no PRINTERS.CFG";
    std::string example;
    // Goes on as long as a line starts with four blanks. An empty line without them ends the
    // example.
    for (auto line = start; readme.compare(line, 4, "    ") == 0;) {
        const auto end = readme.find('\n', line);
        // Takes the line without its indent but with its line end. For a line starting at 100
        // whose line end is at 120 that is 17 characters, from 104 to 120.
        example += readme.substr(line + 4, end + 1 - (line + 4));
        line = end + 1;
    }
    // Whoever changes the README's example has to change these three routes with it.
    EXPECT_EQ(ParsePrinterRouting(example, "PRINTERS.CFG"),
              With({.target = PortTarget::Cups, .where = ""},
                   {.target = PortTarget::Cups, .where = "Office_Laser"},
                   {.target = PortTarget::Pdf, .where = "/home/me/Taxes"}))
        << example;
}

TEST(PrinterRouting, TheFileIsOptionalButMustBeASmallRegularFile) {
    TempDir dir;
    // No file is the same as an empty one: all three ports keep their default route.
    EXPECT_EQ(ReadPrinterRouting(dir.File("PRINTERS.CFG")), PrinterRouting{});
    WriteBytes(dir.File("PRINTERS.CFG"), "LPT2 = pdf\n");
    // The same path as above, now with a file behind it, so the difference comes from the file
    // alone.
    EXPECT_EQ(ReadPrinterRouting(dir.File("PRINTERS.CFG")),
              With({}, {.target = PortTarget::Pdf, .where = ""}));

    {
        // Read by the one file reader, whose refusals a test can call up.
        const larkspan::platform::InjectedFileFault refused(
            larkspan::platform::FileOperation::OpenForReading, EACCES, dir.File("PRINTERS.CFG"));
        try {
            ReadPrinterRouting(dir.File("PRINTERS.CFG"));
            ADD_FAILURE() << "read a file it may not read";
        } catch (const PrinterRoutingError& error) {
            // The message starts with the path as it was given and names no line, since none was
            // read. The system's EACCES is told as the program's error 75.
            EXPECT_EQ(std::string(error.what()),
                      dir.File("PRINTERS.CFG") + ": cannot be read (error 75)");
        }
    }

    fs::create_directory(dir.Path() / "ADIR.CFG");
    // A directory is there but cannot be read as a routing, so it is an error and not taken for a
    // missing file.
    EXPECT_THROW(ReadPrinterRouting(dir.File("ADIR.CFG")), PrinterRoutingError);
    // 65,536 "#" characters are one long comment, which would be a valid routing if it were short.
    // What is refused here is therefore the size and not the contents.
    WriteBytes(dir.File("BIG.CFG"), std::string(std::size_t{64} * 1024, '#'));
    EXPECT_THROW(ReadPrinterRouting(dir.File("BIG.CFG")), PrinterRoutingError);
}

// The routing file as a link: read through the user's own link or root's,
// refused through one another user put in the folder, so that nobody can
// send this user's printouts where they choose.
TEST(PrinterRouting, AnotherUsersLinkIsNotRead) {
    // Giving files away and acting as another user both take root, so without it the test is
    // skipped and does not fail.
    if (!larkspan::testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << larkspan::testing::kNeedsRoot;
    }
    using larkspan::testing::kAlice;
    TempDir dir;
    // Lets any user add and remove names in the folder, which is the setting in which a link by
    // someone else can turn up.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    WriteBytes(dir.File("routes.cfg"), "LPT1 = pdf\n");
    // The file behind the link belongs to the reader throughout, so the link's owner is the one
    // thing that differs between the turns.
    ASSERT_TRUE(
        larkspan::testing::GiveTo(dir.File("routes.cfg"), kAlice, larkspan::testing::kAliceGroup));
    for (const uid_t owner : {kAlice, larkspan::testing::kBob, uid_t{0}}) {
        SCOPED_TRACE(owner);
        // The target is relative and is looked up from the folder the link is in, not from the
        // working directory.
        fs::create_symlink("routes.cfg", dir.Path() / "PRINTERS.CFG");
        ASSERT_TRUE(
            larkspan::testing::GiveTo(dir.File("PRINTERS.CFG"), owner, larkspan::testing::kTeam));
        // The answer has to come back as a number: 0 for the expected routing, 1 for some other
        // routing, 75 for a refusal with error 75 and 2 for any other refusal. On a failure the
        // number tells which of these happened.
        const auto read = larkspan::testing::ResultAsUser(kAlice, [&] {
            try {
                return ReadPrinterRouting(dir.File("PRINTERS.CFG")) ==
                               With({.target = PortTarget::Pdf, .where = ""})
                           ? 0
                           : 1;
            } catch (const PrinterRoutingError& error) {
                return std::string(error.what()).find("(error 75)") != std::string::npos ? 75 : 2;
            }
        });
        // Bob's link must give 75, and Alice's own and root's must give 0.
        EXPECT_EQ(read, std::optional(owner == larkspan::testing::kBob ? 75 : 0));
        // Removes the link and not the file it points to. If it stayed, create_symlink would fail
        // in the next turn because the name is taken.
        fs::remove(dir.Path() / "PRINTERS.CFG");
    }
}

TEST(PrinterRouting, AnUnroutedPortIsItsSpoolFileAndAPdfPortNeedsAWritableFolder) {
    TempDir dir;
    const std::string here = dir.Path().string();
    const PrinterRouting none;
    // A default routing has no line for port 1, which is ready all the same because its spool file
    // can be written in `here`.
    EXPECT_TRUE(RoutedPrinterReady(none, 1, here));
    auto channel = OpenRoutedPrinter(none, 1, here);
    channel->Write("to the spool file\r\n");
    // Closed before the file is read, so that all the bytes are in it. They arrive unchanged, CR
    // LF included, unlike on a port routed to PDF.
    channel->Close();
    EXPECT_EQ(ReadBytes(dir.File("LPT1.PRN")), "to the spool file\r\n");
    // A routing has places for ports 1 to 3, so a higher number has to be turned down before it is
    // used to look one up.
    EXPECT_FALSE(RoutedPrinterReady(none, 4, here)) << "no port 4, whatever the routing";

    // An empty folder name means `here` itself, which exists.
    EXPECT_TRUE(RoutedPrinterReady(With({.target = PortTarget::Pdf, .where = ""}), 1, here));
    // A relative folder is looked for inside `here`. It is not created when missing, so the port
    // is not ready and the user can be told before anything is printed.
    EXPECT_FALSE(
        RoutedPrinterReady(With({.target = PortTarget::Pdf, .where = "no such folder"}), 1, here));
    // The name exists this time but is an ordinary file, so a check for mere existence would not
    // be enough.
    WriteBytes(dir.File("a file"), "");
    EXPECT_FALSE(RoutedPrinterReady(With({.target = PortTarget::Pdf, .where = "a file"}), 1, here));
}

} // namespace
