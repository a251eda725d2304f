// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/field_help.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "screen/video.h"
#include "state/error_window.h"

#include <array>
#include <optional>
#include <string>

namespace larkspan::entry {

namespace {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::ProgramState;
namespace roles = state::roles;

// clang-format off
constexpr std::array<HelpTopic, kHelpTopics> kTopics{{
    {" Help - First Name ",                                1, 12},
    {" Help - Middle Initial ",                            1, 12},
    {" Help - Last Name ",                                 1, 12},
    {" Help - SSN ",                                       2, 14},
    {" Help - Footage of Home ",                           5, 16},
    {" Help - Footage of Office ",                         4, 15},
    {" Help - Daycare Provider ",                          1, 12},
    {" Help - In-Service Date ",                           2, 13},
    {" Help - Straightline Depreciation ",                 3, 14},
    {" Help - Cost/Basis of Home ",                        6, 17},
    {" Help - Mortgage Interest Paid ",                    3, 14},
    {" Help - Property Tax Paid ",                         7, 18},
    {" Help - Rent ",                                      7, 18},
    {" Help - House Insurance Paid ",                      5, 16},
    {" Help - Gas Utilities Paid ",                        6, 16},
    {" Help - Electric Utilities Paid ",                   5, 16},
    {" Help - Other Utilities Paid ",                      4, 15},
    {" Help - Indirect Maintenance ",                      5, 16},
    {" Help - Business Expenses ",                         4, 15},
    {" Help - Business Gross Profit ",                     4, 16},
    {" Help - Casualty Losses ",                           4, 16},
    {" Help - Indirect Expense Carry Forward from 1989 ",  3, 14},
    {" Help - Depreciation Carry Forward from 1989 ",      3, 14},
    {" Help - Daycare Average Hours per Week ",            4, 15},
    {" Help - Daycare Number of Weeks During Year ",       2, 13},
    {" Help - Schedule C, or Form 2106 filer ",            7, 18},
    {" Help - Take Depreciation Deduction ? ",             3, 14},
}};
// clang-format on

constexpr int kHelpTop = 10;
constexpr int kHelpLeft = 14;
constexpr int kHelpRight = 71;
// One column in from the window's left edge, which leaves a blank before the text.
constexpr int kTextColumn = 15;
constexpr std::string_view kAnyKey = " Any Key Exits Help ";

// Reads a text file line by line, as the old sequential input did.
class LineReader {
public:
    // Keeps a view only: the content must outlive the reader and the lines it hands out.
    explicit LineReader(std::string_view content) : content_(content) {}

    std::string_view Next() {
        // Tested before a line is looked for, so a line end that closes the file does not yield
        // one more empty line.
        if (pos_ >= content_.size()) {
            throw platform::RunTimeError(platform::errors::InputPastEnd);
        }
        std::size_t end = content_.find_first_of("\r\n", pos_);
        // The last line may lack its line end; it then runs to the end of the content.
        if (end == std::string_view::npos) {
            end = content_.size();
        }
        std::string_view line = content_.substr(pos_, end - pos_);
        pos_ = end;
        // At most one CR and then one LF are passed over, so CR LF counts as one end, while two
        // pairs in a row give an empty line between them. An empty line counts like any other
        // towards the topics' places.
        if (pos_ < content_.size() && content_[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ < content_.size() && content_[pos_] == '\n') {
            ++pos_;
        }
        return line;
    }

private:
    std::string_view content_;
    std::size_t pos_ = 0;
};

// What was read of a file cut at the cap ends in the middle of some line:
// only the whole lines before it count.
std::string_view WholeLines(std::string_view read) {
    // Shorter than the cap means the whole file was read, and its last line counts even without a
    // line end. At exactly the cap a cut can't be told from a file that just fits, so it is
    // treated as cut.
    if (read.size() < kMostHelpBytes) {
        return read;
    }
    const std::size_t lastEnd = read.find_last_of("\r\n");
    // Keeps the last line end itself. With no line end at all nothing whole was read, and the
    // empty view makes the first Next() raise "input past end".
    return read.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
}

// The topic's lines from the help file, read afresh (nothing of it is kept),
// or nothing when the file cannot give them. Its run-time error shows its
// window here and goes no further: the main menu's handler would leave the
// form and drop the chosen file, losing everything typed over a help text.
// The form's screen, put back afterwards, covers the error window too.
std::optional<std::vector<std::string>> TopicFromFile(ProgramState& state, int topic) {
    // Covers the search as well as the reading: a file that can't be opened and one that ends too
    // soon arrive at the same handler.
    try {
        const std::string read = platform::ReadRegularFile(kHelpFileName, kMostHelpBytes,
                                                           platform::BeyondLimit::KeepStart);
        // The lines come back as strings of their own, so they outlast `read`, which ends with
        // this block.
        return HelpTopicText(WholeLines(read), topic);
    } catch (const platform::RunTimeError& error) {
        const state::ReadingAt reading(state, state::ShowErrorWindow(state, error.Code()));
        // The wait belongs here, since the caller puts the screen back without waiting for a key
        // when it gets no lines.
        WaitForAnyKey(state);
        return std::nullopt;
    }
}

} // namespace

const HelpTopic& HelpTopicFor(int topic) {
    // Topics count from 1 and the array from 0; a topic outside 1 to 27 makes at() throw.
    return kTopics.at(static_cast<std::size_t>(topic - 1));
}

std::vector<std::string> HelpTopicText(std::string_view content, int topic) {
    const HelpTopic& help = HelpTopicFor(topic);
    LineReader reader(content);
    if (topic == 1) {
        reader.Next();
    } else if (topic == kHelpTopics) {
        // Topic 27 goes by its place: 126 lines are passed over, and its three lines are 127 to
        // 129.
        for (int i = 0; i < kHelpSearchLines; ++i) {
            reader.Next();
        }
    } else {
        const std::string marker = std::to_string(topic);
        for (int i = 0; i < kHelpSearchLines; ++i) {
            if (reader.Next() == marker) {
                break;
            }
        }
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(help.lines));
    // A file that ends within the topic throws here, and the lines already gathered are dropped: a
    // topic is given whole or not at all.
    for (int i = 0; i < help.lines; ++i) {
        lines.emplace_back(reader.Next());
    }
    return lines;
}

void ShowFieldHelp(ProgramState& state, int topic) {
    // Looked up first, so a bad topic throws before the screen is saved or drawn on.
    const HelpTopic& help = HelpTopicFor(topic);
    // One guard covers both outcomes, the help text and the error window, as it is taken before
    // either is drawn.
    const state::SavedScreen saved(state, Buffer::Dialog);
    DrawWindow(state, {.top = kHelpTop,
                       .left = kHelpLeft,
                       .bottom = help.bottom,
                       .right = kHelpRight,
                       .frame = Frame::Single,
                       .colours = roles::kHelpBox,
                       .shadow = Shadow::GreyLowerLeft,
                       .title = help.title,
                       .titleSlot = roles::kHelpBox.foreground});
    SetSlotColours(state, roles::kHelpText);
    // The empty help window is already up while the file is read. Without lines this part is
    // skipped: the error window has had its key, and a second wait would ask for another.
    if (const std::optional<std::vector<std::string>> lines = TopicFromFile(state, topic)) {
        // Row 10 stays blank above the text. The two lines of topic 4 take rows 11 and 12 in a
        // window whose interior ends at 14.
        At at{kHelpTop + 1, kTextColumn};
        for (const std::string& line : *lines) {
            WriteInSlots(state, line, at, roles::kHelpText);
            ++at.row;
        }
        // On the bottom frame line, which moves with the topic: row 15 for topic 4, whose bottom
        // is 14. The 20 characters fill columns 33 to 52, the middle of the window.
        WriteInSlots(state, kAnyKey, At{help.bottom + 1, 33}, roles::kHelpBox);
        SetSlotColours(state, roles::kHelpText);
        screen::WaitKey(state.console);
    }
    // Stands outside the if, so the form's value colours are set after a failed read too.
    SetSlotColours(state, roles::kFormValue);
}

void ShowPropertyLifeHelp(ProgramState& state) {
    const state::SavedScreen saved(state, Buffer::Box);
    DrawWindow(state, {.top = 12,
                       .left = 18,
                       .bottom = 16,
                       .right = 68,
                       .frame = Frame::Single,
                       .colours = roles::kHelpBox,
                       .shadow = Shadow::GreyLowerLeft,
                       .title = " Help - Property Life Period ",
                       .titleSlot = roles::kHelpBox.foreground});
    // Row 17 is the bottom frame line, one below the last interior row; it has to move if the
    // window's bottom does.
    WriteInSlots(state, kAnyKey, At{17, 33}, roles::kHelpBox);
    SetSlotColours(state, roles::kHelpText);
    // Five lines from row 12 fill the interior down to row 16 exactly, so a longer text needs a
    // larger window. Being built in, this help can't fail for want of the help file.
    WriteLinesInSlots(state,
                      {"This item requires too much explanation to provide",
                       "much help here. Generally, the shorter the period",
                       "the greater your annual depreciation deduction",
                       "will be.  See the user's manual for more informa-", "tion on this item."},
                      At{12, 19}, roles::kHelpText);
    screen::WaitKey(state.console);
}

} // namespace larkspan::entry
