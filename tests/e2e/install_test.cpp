// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The installed program: `make install` into a staging folder (the same
// `cmake --install` of this build that the make target runs), started from a
// folder without settings, with a home of its own.

#include "tests/e2e/terminal_harness.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::string_view kTitle = "Press Any Key to Continue";

// Runs a shell command line; true when it ends with status 0.
bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// One staging folder for the whole suite: installing takes a moment.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new TempDir;
        stage = root->Path() / "stage";
        installed = Shell("DESTDIR='" + stage.string() + "' cmake --install '" +
                          std::string(LARKSPAN_BINARY_DIR) + "' --prefix /usr >/dev/null");
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed"; }

    static fs::path Prefix() { return stage / "usr"; }

    // The installed program, started in an empty folder with `homeFolder` as HOME.
    Options InstalledProgram(const fs::path& homeFolder) const {
        Options options;
        options.program = Prefix() / "bin" / "larkspan";
        options.directory = elsewhere.Path();
        options.environment["HOME"] = homeFolder.string();
        options.environment["XDG_DATA_HOME"] = std::nullopt;
        return options;
    }

    static TempDir* root;
    static fs::path stage;
    static bool installed;
    TempDir home;
    TempDir elsewhere;
};

TempDir* Installed::root = nullptr;
fs::path Installed::stage;
bool Installed::installed = false;

TEST_F(Installed, PutsEachFileInItsPlace) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "bin" / "larkspan"));
    EXPECT_NE(fs::status(Prefix() / "bin" / "larkspan").permissions() & fs::perms::others_exec,
              fs::perms::none);
    // Everything of data/ but taxpayers' files.
    std::set<std::string> shipped;
    for (const std::string& name : Names(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
        if (!name.ends_with(".QOV")) {
            shipped.insert(name);
        }
    }
    EXPECT_EQ(Names(Prefix() / "share" / "larkspan"), shipped);
    EXPECT_TRUE(shipped.contains("QOV90.CFG"));
    EXPECT_TRUE(shipped.contains("MACRS.TBL"));
    const std::string desktop =
        ReadBytes((Prefix() / "share/applications/larkspan.desktop").string());
    EXPECT_NE(desktop.find("\nTerminal=true\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nExec=larkspan\n"), std::string::npos) << desktop;
    // The entry's icon, where the icon theme looks for it.
    EXPECT_NE(desktop.find("\nIcon=larkspan\n"), std::string::npos) << desktop;
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/icons/hicolor/128x128/apps/larkspan.png"));
}

TEST_F(Installed, ManualPageRendersWithoutWarnings) {
    const fs::path page = Prefix() / "share" / "man" / "man1" / "larkspan.1";
    const fs::path out = home.Path() / "man.txt";
    const fs::path err = home.Path() / "man.err";
    ASSERT_TRUE(Shell("MANWIDTH=80 man --warnings -E UTF-8 -l '" + page.string() + "' >'" +
                      out.string() + "' 2>'" + err.string() + "'"));
    EXPECT_EQ(ReadBytes(err.string()), "");
    const std::string text = ReadBytes(out.string());
    for (const char* section : {"SYNOPSIS", "KEYS", "FILES", "PRINTERS", "EXIT STATUS"}) {
        EXPECT_NE(text.find(section), std::string::npos) << section;
    }
    EXPECT_EQ(text.find("@PROJECT_VERSION@"), std::string::npos);
}

TEST_F(Installed, StartsFromAnywhereInItsOwnFolderAndKeepsTheUsersSettings) {
    const fs::path own = home.Path() / ".local" / "share" / "larkspan";
    {
        // The notice stays on the plain terminal, where it can be read,
        // until Enter; then the screens.
        Terminal t(InstalledProgram(home.Path()));
        ASSERT_TRUE(t.WaitFor("Press Enter to begin.")) << t.Screen();
        t.Settle();
        EXPECT_FALSE(t.AlternateScreen());
        EXPECT_NE(t.Screen().find("larkspan: made your folder"), std::string::npos) << t.Screen();
        EXPECT_NE(t.Output().find("larkspan: made your folder " + own.string()), std::string::npos)
            << t.Output();
        // Broken between words, within the terminal's 80 columns.
        const std::string said = t.Output().substr(0, t.Output().find("Press Enter"));
        std::size_t lines = 0;
        for (std::size_t at = 0; at < said.size(); ++lines) {
            const std::size_t end = std::min(said.find('\n', at), said.size());
            std::string line = said.substr(at, end - at);
            line.erase(line.find_last_not_of('\r') + 1);
            EXPECT_LE(line.size(), 80U) << line;
            at = end + 1;
        }
        EXPECT_GT(lines, 1U) << said;
        std::string joined = said; // each line break stands for one blank
        for (std::size_t at; (at = joined.find("\r\n  ")) != std::string::npos;) {
            joined.replace(at, 4, " ");
        }
        EXPECT_NE(joined.find(own.string() + " with the settings and rate tables; the program "
                                             "works there when started where there is no "
                                             "QOV90.CFG"),
                  std::string::npos)
            << said;
        t.Press(Key::Enter);
        ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
        t.Signal(SIGTERM);
        t.WaitExit();
    }
    struct stat info {};
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_EQ(Names(own), Names(Prefix() / "share" / "larkspan"));
    EXPECT_TRUE(Names(elsewhere.Path()).empty()) << "nothing is written where it was started";

    // The user's own settings (monochrome) survive the next start; this time
    // the folder is found through XDG_DATA_HOME.
    const std::string mine = "1,1,\"\",0,1,\"\"\r\n";
    WriteBytes((own / "QOV90.CFG").string(), mine);
    Options again = InstalledProgram(home.Path() / "elsewhere");
    again.environment["XDG_DATA_HOME"] = (home.Path() / ".local" / "share").string();
    Terminal t(again);
    ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Output().find("made your folder"), std::string::npos) << "said only once";
    ASSERT_EQ(t.Cell(17, 26).glyph, "█") << t.Screen();
    EXPECT_EQ(t.Cell(17, 26).foreground.Bios(), 0) << "the year in black: monochrome";
    EXPECT_EQ(ReadBytes((own / "QOV90.CFG").string()), mine);
}

TEST_F(Installed, WithoutAFolderOfItsOwnItStopsAsBefore) {
    WriteBytes((home.Path() / "file").string(), "");
    Options options = InstalledProgram(home.Path());
    options.environment["XDG_DATA_HOME"] = (home.Path() / "file").string();
    Terminal t(options);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Exited(1));
    EXPECT_NE(t.Output().find("larkspan: cannot prepare"), std::string::npos) << t.Output();
    EXPECT_NE(t.Output().find("cannot start: settings file QOV90.CFG"), std::string::npos)
        << t.Output();
    EXPECT_FALSE(t.AlternateScreen());
}

// `make install` and `make uninstall` (tools/install.sh) of this build, with
// a home of their own and the record kept beside it.
class MakeInstall : public ::testing::Test {
protected:
    bool Run(const std::string& action, const fs::path& prefix = {}) const {
        return Shell("env -u XDG_DATA_HOME HOME='" + home().string() + "' LARKSPAN_RECORD_DIR='" +
                     (root.Path() / "record").string() + "' '" + LARKSPAN_SOURCE_DIR +
                     "/tools/install.sh' " + action + " '" + LARKSPAN_BINARY_DIR + "' '" +
                     prefix.string() + "' >/dev/null 2>&1");
    }
    [[nodiscard]] fs::path home() const { return root.Path() / "home"; }

    TempDir root;
};

// Installed into ~/.local, the shared files go into the very folder the
// program works in: the install keeps what the user changed there, the
// uninstall takes only what the install put there, the folder stays 0700.
TEST_F(MakeInstall, IntoTheHomeTwiceAndOutAgainKeepsTheUsersSettingsAndData) {
    fs::create_directories(home());
    const fs::path prefix = home() / ".local";
    const fs::path own = prefix / "share" / "larkspan";
    const auto mode = [](const fs::path& folder) {
        struct stat info {};
        return stat(folder.c_str(), &info) == 0 ? info.st_mode & 0777 : 0U;
    };
    ASSERT_TRUE(Run("install", prefix));
    EXPECT_EQ(mode(own), 0700U) << "the user's folder, made by the install";
    const std::string shipped = ReadBytes(std::string(LARKSPAN_SOURCE_DIR) + "/data/QOV90.CFG");
    EXPECT_EQ(ReadBytes((own / "QOV90.CFG").string()), shipped);

    const std::string mine = "1,1,\"\",0,1,\"\"\r\n";
    WriteBytes((own / "QOV90.CFG").string(), mine);
    WriteBytes((own / "SMITH.QOV").string(), std::string(143, ' '));
    ASSERT_TRUE(Run("install", prefix));
    EXPECT_EQ(ReadBytes((own / "QOV90.CFG").string()), mine) << "a second install keeps it";
    EXPECT_TRUE(fs::is_regular_file(own / "MACRS.TBL"));

    ASSERT_TRUE(Run("uninstall"));
    EXPECT_EQ(Names(own), (std::set<std::string>{"QOV90.CFG", "SMITH.QOV"}));
    EXPECT_EQ(ReadBytes((own / "QOV90.CFG").string()), mine);
    EXPECT_EQ(mode(own), 0700U);
    // The folders the install made and that are empty again are gone.
    for (const char* made : {"bin", "share/applications", "share/icons", "share/man"}) {
        EXPECT_FALSE(fs::exists(prefix / made)) << made;
    }
}

// An install elsewhere and its uninstall leave the prefix as they found it,
// however often it was installed.
TEST_F(MakeInstall, UninstallTakesAwayEveryFileAndFolderItPutThere) {
    const fs::path prefix = root.Path() / "opt";
    fs::create_directories(prefix);
    ASSERT_TRUE(Run("install", prefix));
    ASSERT_TRUE(Run("install", prefix));
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "larkspan"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "larkspan" / "QOV90.CFG"));
    ASSERT_TRUE(Run("uninstall"));
    EXPECT_TRUE(Names(prefix).empty());
    EXPECT_FALSE(Run("uninstall")) << "nothing left to remove";
}

} // namespace
} // namespace larkspan::e2e
