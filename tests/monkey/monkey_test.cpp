// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The monkey test: the whole program, as main() runs it, on the scripted
// console, driven by a long run of random keys from a seeded generator: menu
// keys, answers, names, editing keys and keys no dialog expects. When the
// program ends through the exit confirmation it is started again, until the
// keys are used up. Afterwards every file is as it was, or a well-formed data
// file in the data path (a new one of mode 0600, a saved one of the mode it
// had); nothing else is made or removed,
// inside the program's folder or beside it.
//
//   MONKEY_KEYS  how many keys (200000 unless set; `make monkey` sets more),
//                shared out among shards (kShards) that run side by side
//   MONKEY_SEED  the first shard's seed (1990 unless set; shard n's is that
//                plus n); a failure names the seed, so the same run can be
//                made again

#include "config/configure_system.h"
#include "config/settings_file.h"
#include "platform/console/scripted_console.h"
#include "platform/errors/runtime_error.h"
#include "record/tax_file.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/program_state.h"
#include "tests/support/keys.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using platform::Key;
namespace pc = platform::keys;
namespace k = testing::keys;

// The data path of the monkey's settings: the data files' own folder.
constexpr const char* kDataPath = "DATA\\";

// The program's own functions, as main() starts them. Configure System may
// rewrite the settings file with anything the dialogs accept; one thing is
// held back: a File Path typed at random could name any folder of this
// machine (and the tests run as root), so a changed data path is put back,
// in memory and in the file, before the program goes on, and also when the
// keys run out inside Configure System.
shell::MenuFunctions ProgramFunctions() {
    shell::MenuFunctions functions = shell::ProgramFunctions();
    functions.configureSystem = [](state::ProgramState& state) {
        const auto keepDataPath = [&state] {
            if (state.settings.DataPath != kDataPath) {
                state.settings.DataPath = kDataPath;
                config::WriteSettingsFile(config::kSettingsFileName, state.settings);
            }
        };
        try {
            config::ConfigureSystem(state);
        } catch (...) {
            keepDataPath();
            throw;
        }
        keepDataPath();
    };
    return functions;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

// The keys, in runs that make sense to some dialog and runs that make sense
// to none. The choices are taken from the generator's raw numbers (not from
// the library's distributions, which differ between libraries), so a seed
// gives the same keys everywhere.
class MonkeyKeys {
public:
    explicit MonkeyKeys(std::uint64_t seed) : random_(seed) {
        for (std::string& name : names_) {
            name = RandomName();
        }
    }

    void AppendRun(std::vector<Key>& out) {
        switch (Below(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            out.push_back(Pick(kMenuKeys));
            break;
        case 6:
        case 7:
        case 8:
            out.push_back(Pick(kAnswers));
            break;
        case 9:
        case 10:
            Name(out);
            break;
        case 11:
        case 12:
        case 13:
            for (std::uint64_t n = 1 + Below(4); n > 0; --n) {
                out.push_back(Pick(kEditingKeys));
            }
            break;
        case 14:
            // A new data file: F2, a name, Enter, then mostly "Y".
            out.push_back(k::kF2);
            Name(out);
            out.push_back(Below(4) == 0 ? Pick(kAnswers) : pc::Char('Y'));
            break;
        case 15:
            // A file picked from the directory list.
            out.push_back(k::kF2);
            out.push_back(k::kF2);
            for (std::uint64_t n = Below(5); n > 0; --n) {
                out.push_back(Pick(kEditingKeys));
            }
            out.push_back(k::kEnter);
            break;
        case 16:
        case 17:
            out.push_back(Stray());
            break;
        case 18:
            out.push_back(platform::ScriptedConsole::kIdle); // a timed wait runs out
            break;
        default:
            for (std::uint64_t n = 1 + Below(8); n > 0; --n) {
                out.push_back(pc::Char(static_cast<unsigned char>(Pick(kTyping))));
            }
            break;
        }
    }

private:
    static constexpr std::array kMenuKeys = {
        pc::Char('1'), pc::Char('2'), pc::Char('3'), pc::Char('4'), pc::Char('5'), k::kEsc,
        k::kF1,        k::kF2,        k::kUp,        k::kDown,      k::kEnter,
    };
    static constexpr std::array kAnswers = {
        pc::Char('y'), pc::Char('Y'), pc::Char('n'), pc::Char('N'), k::kEnter, k::kEsc,
    };
    static constexpr std::array kEditingKeys = {
        k::kBackspace, k::kDel, k::kIns,  k::kHome, k::kEnd,  k::kLeft,    k::kRight,
        k::kTab,       k::kUp,  k::kDown, k::kPgUp, k::kPgDn, pc::Ext(15), // Shift+Tab
        k::kEnter,     k::kEsc,
    };
    // Mostly what a DOS name may hold, and what it may not.
    static constexpr std::string_view kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-$!#";
    static constexpr std::string_view kNotInNames = " .*?/\\:\"<>|+,;=[]~";
    static constexpr std::string_view kTyping =
        "0123456789.,-+ abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    template <typename List> typename List::value_type Pick(const List& list) {
        return list[Below(list.size())];
    }

    std::string RandomName() {
        std::string name;
        for (std::uint64_t n = 1 + Below(10); n > 0; --n) {
            name += Below(8) == 0 ? Pick(kNotInNames) : Pick(kNameCharacters);
        }
        return name;
    }

    // Mostly one of a few names, typed in any case, so that the same files
    // come up again and again (and the data folder stays of a size a user
    // has); now and then a name never seen.
    void Name(std::vector<Key>& out) {
        const std::string name = Below(10) == 0 ? RandomName() : Pick(names_);
        for (char c : name) {
            const bool flip = Below(3) == 0 && std::isalpha(static_cast<unsigned char>(c)) != 0;
            out.push_back(pc::Char(static_cast<unsigned char>(flip ? c ^ 0x20 : c)));
        }
        if (Below(5) != 0) {
            out.push_back(k::kEnter);
        }
    }

    // A key no dialog asks for: any scan code (Alt keys among them), any
    // character code, controls included.
    Key Stray() {
        const auto code = static_cast<std::uint8_t>(Below(256));
        return Below(2) == 0 ? pc::Ext(code) : pc::Char(code);
    }

    std::mt19937_64 random_;
    std::array<std::string, 40> names_;
};

std::string Show(Key key) {
    return "{" + std::to_string(key.ascii) + "," + std::to_string(key.scan) + "}";
}

// One file or folder as it was seen.
struct Entry {
    bool folder = false;
    std::string bytes;
    unsigned mode = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};
using Tree = std::map<fs::path, Entry>;

Tree Look(const fs::path& root) {
    Tree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        if (lstat(item.path().c_str(), &status) != 0) {
            continue;
        }
        Entry entry;
        entry.folder = S_ISDIR(status.st_mode);
        entry.mode = status.st_mode & 07777;
        if (!entry.folder) {
            entry.bytes = testing::ReadBytes(item.path().string());
        }
        tree[fs::relative(item.path(), root)] = entry;
    }
    return tree;
}

// A data file as the program writes one: the record, which reads back as
// the same bytes, then whatever the file held after the record before; a
// new file has mode 0600, a saved one keeps its mode.
bool WellFormedDataFile(const Entry& now, const std::string& tailBefore, unsigned mode) {
    if (now.folder || now.mode != mode ||
        now.bytes.size() != record::kRecordLength + tailBefore.size() ||
        now.bytes.compare(record::kRecordLength, std::string::npos, tailBefore) != 0) {
        return false;
    }
    record::RecordBytes bytes{};
    std::copy_n(now.bytes.begin(), bytes.size(), bytes.begin());
    return record::PackTaxRecord(record::UnpackTaxRecord(bytes)) == bytes;
}

// A data file name the program makes: a DOS name in upper case, ".QOV".
bool ProgramsDataFileName(const fs::path& name) {
    const std::string text = name.string();
    if (text.size() < 5 || text.substr(text.size() - 4) != ".QOV") {
        return false;
    }
    const std::string base = text.substr(0, text.size() - 4);
    return record::IsDosFileName(base) &&
           std::none_of(base.begin(), base.end(), [](char c) { return std::islower(c) != 0; });
}

// Settings as Configure System writes them: a file that reads back as the
// same settings, with the data path the monkey keeps.
bool WellFormedSettings(const Entry& now) {
    try {
        const core::Settings settings = config::ParseSettings(now.bytes);
        return !now.folder && settings.DataPath == kDataPath &&
               config::FormatSettings(settings) == now.bytes;
    } catch (const config::SettingsFileError&) {
        return false;
    }
}

// Why the program may have made or changed `path` (relative to its folder),
// or empty if it may not. Each feature that writes a file adds its rule.
std::string MayHaveWritten(const fs::path& path, const Entry& now, const Tree& before,
                           const fs::path& dataFolder) {
    const auto old = before.find(path);
    if (path == config::kSettingsFileName && old != before.end() && WellFormedSettings(now) &&
        now.mode == old->second.mode) {
        return "the settings, rewritten by Configure System";
    }
    if (path.parent_path() == dataFolder && (old == before.end() || !old->second.folder)) {
        const bool named = old != before.end() || ProgramsDataFileName(path.filename());
        const std::string tail =
            old == before.end() || old->second.bytes.size() < record::kRecordLength
                ? std::string()
                : old->second.bytes.substr(record::kRecordLength);
        const unsigned mode = old == before.end() ? 0600 : old->second.mode;
        if (named && WellFormedDataFile(now, tail, mode)) {
            return "a data file, created or saved";
        }
    }
    return {};
}

// Everything made, changed or removed in the program's folder that the
// program may not have.
std::vector<std::string> Damage(const Tree& before, const Tree& after, const fs::path& dataFolder) {
    std::vector<std::string> damage;
    for (const auto& [path, now] : after) {
        const auto old = before.find(path);
        if ((old == before.end() || old->second != now) &&
            MayHaveWritten(path, now, before, dataFolder).empty()) {
            damage.push_back(path.string() + (old == before.end() ? " made" : " changed"));
        }
    }
    for (const auto& [path, was] : before) {
        if (after.count(path) == 0) {
            damage.push_back(path.string() + " removed");
        }
    }
    return damage;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The keys are shared out among shards, each from a seed of its own.
constexpr std::uint64_t kShards = 8;

class Monkey : public ::testing::TestWithParam<std::uint64_t> {
protected:
    Monkey() {
        fs::create_directories(program_ / kDataFolder);
        for (const auto& file : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(file.path(), program_ / file.path().filename());
        }
        // Data files in a folder of their own, named the DOS way.
        testing::WriteBytes((program_ / config::kSettingsFileName).string(),
                            "0,1,\"DATA\\\",0,1,\"\"\r\n");
        record::TaxRecord fresh;
        record::FreshTaxRecord(fresh);
        const record::RecordBytes packed = record::PackTaxRecord(fresh);
        const std::string record(packed.begin(), packed.end());
        const fs::path data = program_ / kDataFolder;
        Put(data / "SMITH.QOV", record, 0600);
        Put(data / "JONES.QOV", record, 0644); // copied in by hand
        Put(data / "lower.qov", record, 0600);
        Put(data / "TAIL.QOV", record + "kept after the record", 0600);
        Put(data / "SHORT.QOV", record.substr(0, 60), 0600);
        Put(data / "NOTES.TXT", "not a data file\n", 0644);
        fs::create_directory(data / "FOLDER.QOV");
    }

    // What lies beside the program's folder: nothing the program may touch.
    [[nodiscard]] Tree Beside() const {
        Tree tree = Look(outside_.Path());
        std::erase_if(tree, [](const auto& item) { return *item.first.begin() == "program"; });
        return tree;
    }

    static void Put(const fs::path& path, const std::string& bytes, mode_t mode) {
        testing::WriteBytes(path.string(), bytes);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    static constexpr const char* kDataFolder = "DATA";
    testing::TempDir outside_;
    const fs::path program_ = outside_.Path() / "program";
};

// The check after the run, on folders changed by hand: what the program may
// write passes, anything else is named.
TEST(MonkeyDamage, OnlyWellFormedDataFilesInTheDataFolderMayBeMadeOrChanged) {
    record::TaxRecord fresh;
    record::FreshTaxRecord(fresh);
    const record::RecordBytes packed = record::PackTaxRecord(fresh);
    const std::string record(packed.begin(), packed.end());
    const Tree before = {
        {"QOV90.CFG", Entry{false, "0,1,\"DATA\\\",0,1,\"\"\r\n", 0644}},
        {"DATA", Entry{true, "", 0755}},
        {"DATA/SMITH.QOV", Entry{false, record, 0600}},
        {"DATA/TAIL.QOV", Entry{false, record + "tail", 0600}},
        {"DATA/SHARED.QOV", Entry{false, record, 0640}},
        {"DATA/NOTES.TXT", Entry{false, "notes", 0644}},
    };
    std::string saved = record;
    saved[20] = 'X'; // a field typed in
    struct Case {
        const char* what;
        fs::path path;
        std::optional<Entry> now; // empty: removed
        bool allowed;
    };
    const Case cases[] = {
        {"a new data file", "DATA/NEW.QOV", Entry{false, record, 0600}, true},
        {"a data file saved", "DATA/SMITH.QOV", Entry{false, saved, 0600}, true},
        {"saved, its tail kept", "DATA/TAIL.QOV", Entry{false, saved + "tail", 0600}, true},
        {"saved, its tail lost", "DATA/TAIL.QOV", Entry{false, saved, 0600}, false},
        {"saved, its mode kept", "DATA/SHARED.QOV", Entry{false, saved, 0640}, true},
        {"saved, its mode changed", "DATA/SHARED.QOV", Entry{false, saved, 0600}, false},
        {"readable by others", "DATA/NEW.QOV", Entry{false, record, 0644}, false},
        {"one byte short", "DATA/NEW.QOV", Entry{false, record.substr(1), 0600}, false},
        {"a lower-case name", "DATA/new.QOV", Entry{false, record, 0600}, false},
        {"a temporary file left", "DATA/SMITH.QOV.a1b2c3", Entry{false, record, 0600}, false},
        {"beside the data folder", "NEW.QOV", Entry{false, record, 0600}, false},
        {"another file changed", "DATA/NOTES.TXT", Entry{false, "note", 0644}, false},
        {"the settings rewritten", "QOV90.CFG", Entry{false, "1,1,\"DATA\\\",1,2,\"\"\r\n", 0644},
         true},
        {"the settings' mode changed", "QOV90.CFG",
         Entry{false, "1,1,\"DATA\\\",1,2,\"\"\r\n", 0600}, false},
        {"another data path", "QOV90.CFG", Entry{false, "1,1,\"\",0,1,\"\"\r\n", 0644}, false},
        {"settings that do not read", "QOV90.CFG", Entry{false, "1,1,\"DATA\\\",x\r\n", 0644},
         false},
        {"a folder made", "DATA/SUB", Entry{true, "", 0755}, false},
        {"a data file removed", "DATA/SMITH.QOV", std::nullopt, false},
    };
    for (const Case& c : cases) {
        Tree after = before;
        if (c.now) {
            after[c.path] = *c.now;
        } else {
            after.erase(c.path);
        }
        EXPECT_EQ(Damage(before, after, "DATA").empty(), c.allowed) << c.what;
    }
    EXPECT_TRUE(Damage(before, before, "DATA").empty());
}

// What the program did with the keys, for the figures a run prints.
struct Tally {
    std::uint64_t keys = 0;
    std::uint64_t runs = 0;
    std::uint64_t printed = 0;
    std::uint64_t shells = 0;
    std::uint64_t sounds = 0;
};

// Keys go to the program this many at a time, each batch on a console of
// its own, so that a long run does not keep all its printouts in memory.
constexpr std::size_t kKeysPerConsole = 100000;

// Runs the program, as often as it ends through the exit confirmation,
// until `keys` are used up. False, with a failure that names the keys
// before it, when anything but the end of the keys escaped the program.
bool RunProgramOn(const std::vector<Key>& keys, const shell::MenuFunctions& functions,
                  std::uint64_t seed, std::mt19937_64& settingsRandom, Tally& tally) {
    platform::ScriptedConsole console;
    for (Key key : keys) {
        console.Press(key);
    }
    bool ended = false;
    while (!ended) {
        state::ProgramState state(console);
        state.settings = config::ReadSettingsFile(config::kSettingsFileName);
        // Each run with other settings, as a user's file may hold them: colour
        // or monochrome, a pause before each sheet or none, any port number.
        const std::uint64_t choice = settingsRandom();
        state.settings.Monochrome = static_cast<std::int16_t>(choice % 2);
        state.settings.PrinterPause = static_cast<std::int16_t>(choice / 2 % 2);
        state.settings.PrinterPort = static_cast<std::int16_t>(choice / 4 % 5); // 0 and 4: none
        ++tally.runs;
        try {
            shell::StartUp(state);
            shell::RunMainMenu(state, functions);
        } catch (const platform::ScriptExhausted&) {
            ended = true;
        } catch (const std::exception& error) {
            const std::size_t at = keys.size() - console.KeysLeft();
            std::string last;
            for (std::size_t i = at > 40 ? at - 40 : 0; i < at; ++i) {
                last += Show(keys[i]);
            }
            ADD_FAILURE() << "escaped the program: " << error.what() << "\nseed " << seed
                          << ", key " << tally.keys + at << ", the keys before it: " << last;
            return false;
        }
    }
    tally.keys += keys.size();
    for (int port = 1; port <= 3; ++port) {
        tally.printed += console.PrinterOutput(port).size();
    }
    tally.shells += static_cast<std::uint64_t>(console.ShellRuns());
    tally.sounds += console.Sounds().size();
    return true;
}

TEST_P(Monkey, RandomKeysThroughTheWholeProgramDamageNoFile) {
    const std::uint64_t shard = GetParam();
    const std::uint64_t seed = FromEnvironment("MONKEY_SEED", 1990) + shard;
    const std::uint64_t all = FromEnvironment("MONKEY_KEYS", 200000);
    // The first shard takes what does not share out evenly.
    const std::uint64_t count = all / kShards + (shard == 0 ? all % kShards : 0);
    std::cerr << "monkey: shard " << shard << ", seed " << seed << ", " << count << " keys\n";

    const Tree before = Look(program_);
    const Tree besideBefore = Beside();
    const shell::MenuFunctions functions = ProgramFunctions();
    MonkeyKeys generator(seed);
    std::mt19937_64 settingsRandom(seed + 1);
    Tally tally;
    {
        testing::ChangeDirectory into(program_);
        std::vector<Key> keys;
        bool held = true;
        while (held && tally.keys < count) {
            keys.clear();
            const std::size_t batch = std::min<std::uint64_t>(kKeysPerConsole, count - tally.keys);
            while (keys.size() < batch) {
                generator.AppendRun(keys);
            }
            keys.resize(batch); // the rest of the last run is dropped
            held = RunProgramOn(keys, functions, seed, settingsRandom, tally);
        }
    }

    const Tree after = Look(program_);
    const std::vector<std::string> damage = Damage(before, after, kDataFolder);
    EXPECT_TRUE(damage.empty()) << "seed " << seed << ":\n" << Lines(damage);
    EXPECT_TRUE(Beside() == besideBefore) << "made or changed beside the program's folder";
    std::size_t written = 0;
    for (const auto& [path, now] : after) {
        const auto old = before.find(path);
        written += old == before.end() || old->second != now ? 1 : 0;
    }
    std::cerr << "monkey: " << tally.keys << " keys, " << tally.runs << " runs of the program, "
              << written << " data files made or saved, " << tally.printed << " bytes printed, "
              << tally.shells << " command shells, " << tally.sounds << " sounds\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, Monkey, ::testing::Range<std::uint64_t>(0, kShards));

} // namespace
} // namespace larkspan
