// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/dir_menu.h"

#include "core/text.h"
#include "platform/console/keys.h"
#include "screen/console_output.h"
#include "screen/dos_services.h"
#include "screen/strip.h"
#include "screen/video.h"
#include "screen/window.h"

#include <algorithm>
#include <vector>

namespace larkspan::screen {

namespace {

namespace keys = platform::keys;
using platform::Key;

constexpr std::size_t kEntryLength = 12;
// The 12 characters of an entry with a blank on either side; Draw writes exactly this many cells
// to a row.
constexpr int kInteriorWidth = 14;

// Ctrl keys of the old word-processor diamond.
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlE = 5;
constexpr std::uint8_t kCtrlP = 16;
constexpr std::uint8_t kCtrlQ = 17;
constexpr std::uint8_t kCtrlR = 18;
constexpr std::uint8_t kCtrlX = 24;

// The names found, 12 characters each, blank padded, one after the other.
class NameStore {
public:
    // Every name the search finds is looked at, in whatever order the
    // directory gives them, and the first kDirMenuMaxEntries in sorted
    // order kept: whenever the store holds twice as many, it is sorted and
    // cut to them, so that it never grows past that however large the
    // directory.
    void Collect(const std::string& pattern, int attribute) {
        DirectorySearch search;
        int result = search.FindFirst(pattern, attribute);
        while (result == dos::Found) {
            if (Count() == 2 * kDirMenuMaxEntries) {
                SortAndKeepTheFirst();
            }
            std::string entry(kEntryLength, ' ');
            const std::string& name = search.FoundName();
            entry.replace(0, std::min(name.size(), kEntryLength), name, 0, kEntryLength);
            if ((search.FoundAttribute() & dos::DirectoryBit) != 0 && name.size() < kEntryLength) {
                entry[name.size()] = '\\';
            }
            names_ += entry;
            result = search.FindNext();
        }
    }
    // Sorted by all 12 characters, at most kDirMenuMaxEntries kept.
    void SortAndKeepTheFirst() {
        SortRecords(names_, kEntryLength, 1, kEntryLength, Count());
        names_.resize(
            std::min(names_.size(), kEntryLength * static_cast<std::size_t>(kDirMenuMaxEntries)));
    }

    [[nodiscard]] int Count() const { return static_cast<int>(names_.size() / kEntryLength); }
    // Entry i, numbered from 1.
    [[nodiscard]] std::string Entry(int i) const {
        return names_.substr(static_cast<std::size_t>(i - 1) * kEntryLength, kEntryLength);
    }

private:
    std::string names_;
};

// How an entry shows: the name padded to 8, ".", the extension, so that the
// extensions line up; always exactly 12 characters, so that a row neither
// keeps the tail of a longer name nor reaches into the frame.
std::string Shown(std::string_view listed) {
    const std::string entry = STRIP(listed);
    const auto dot = entry.find('.');
    std::string text;
    if (dot != std::string::npos) {
        text = entry.substr(0, dot);
        text.resize(8, ' ');
        text += entry.substr(dot);
    } else {
        text = entry;
    }
    text.resize(kEntryLength, ' ');
    return text;
}

class DirList {
public:
    DirList(platform::Console& console, const DirMenuSpec& menu, const NameStore& names)
        : page_(console.Video()), menu_(menu), names_(names), count_(names.Count()),
          rows_(menu.bottom - menu.top + 1), bar_(count_ > 0 ? 1 : 0), reading_(page_) {}

    // Every row, and a screen reader reads from the first letter of the
    // name on the bar.
    void Draw() {
        for (int r = 1; r <= rows_; ++r) {
            const int i = r + first_ - 1;
            const std::string text =
                i <= count_ ? Shown(names_.Entry(i)) : std::string(kEntryLength, ' ');
            const int attribute = r == bar_ ? menu_.barAttribute : menu_.normalAttribute;
            WriteText(page_, " " + text + " ", menu_.top + r - 1, menu_.left,
                      static_cast<std::uint8_t>(attribute));
        }
        if (bar_ > 0) {
            reading_.MoveTo(menu_.top + bar_ - 1, menu_.left + 1);
        } else {
            reading_.Clear();
        }
    }

    // Acts on one key: true when the list is finished, with the result in chosen.
    bool Act(Key key, std::string& chosen) {
        // Kept to tell whether the key moved anything; Up on the first entry, for one, needs no
        // redraw.
        const int oldFirst = first_;
        const int oldBar = bar_;
        bool finished = false;
        if (key.Extended()) {
            switch (key.scan) {
            case keys::Up:
                Up();
                break;
            case keys::Down:
                Down();
                break;
            case keys::PgUp:
                PageUp();
                break;
            case keys::PgDn:
                PageDown();
                break;
            case keys::Home:
                Home();
                break;
            case keys::End:
                End();
                break;
            default:
                break;
            }
        } else {
            switch (key.ascii) {
            case keys::Esc:
                chosen.clear();
                finished = true;
                break;
            case keys::Enter:
                finished = Choose(chosen);
                break;
            case kCtrlE:
                Up();
                break;
            case kCtrlX:
                Down();
                break;
            case kCtrlR:
                PageUp();
                break;
            case kCtrlC:
                PageDown();
                break;
            default:
                break;
            }
        }
        if (!finished && (first_ != oldFirst || bar_ != oldBar)) {
            Draw();
        }
        return finished;
    }

    // The second key of Ctrl+P: Ctrl+Q is Home, Ctrl+D is End.
    void Prefixed(Key key) {
        const int oldFirst = first_;
        const int oldBar = bar_;
        // Any other second key is swallowed, even Esc or Enter, which do not end the list here.
        if (key.ascii == kCtrlQ) {
            Home();
        } else if (key.ascii == kCtrlD) {
            End();
        }
        if (first_ != oldFirst || bar_ != oldBar) {
            Draw();
        }
    }

private:
    bool Choose(std::string& chosen) const {
        if (count_ == 0) {
            chosen.clear();
            return true;
        }
        const int i = bar_ + first_ - 1;
        if (i > count_) {
            return false;
        }
        chosen = core::Trimmed(names_.Entry(i), core::Cut::BlanksAndControls, core::Ends::End);
        return true;
    }
    void Up() {
        if (bar_ > 1) {
            --bar_;
        } else if (first_ > 1) {
            --first_;
        }
    }
    void Down() {
        if (bar_ < rows_ && bar_ + first_ - 1 < count_) {
            ++bar_;
        } else if (rows_ + first_ - 1 < count_) {
            ++first_;
        }
    }
    void PageUp() { first_ = rows_ >= first_ ? 1 : first_ - rows_; }
    void PageDown() {
        if (2 * rows_ + first_ - 1 < count_) {
            first_ += rows_;
        } else {
            first_ = std::max(count_ - rows_ + 1, 1);
        }
        BarOntoLast();
    }
    void Home() {
        first_ = 1;
        bar_ = count_ > 0 ? 1 : 0;
    }
    void End() {
        first_ = std::max(count_ - rows_ + 1, 1);
        bar_ = count_ > 0 ? rows_ : 0;
        BarOntoLast();
    }
    // Keeps the bar from standing below the last entry.
    void BarOntoLast() {
        if (bar_ + first_ - 1 >= count_) {
            bar_ = count_ - first_ + 1;
        }
    }

    ScreenPage& page_;
    const DirMenuSpec& menu_;
    const NameStore& names_;
    int count_;
    int rows_;
    int first_ = 1;
    int bar_;
    ReadingPlace reading_;
};

} // namespace

std::optional<std::string> DIRWMENU(platform::Console& console, const DirMenuSpec& menu) {
    // A list without a row has nothing to show or choose.
    if (menu.bottom < menu.top) {
        return std::nullopt;
    }
    NameStore names;
    names.Collect(menu.pattern, menu.searchAttribute);
    names.SortAndKeepTheFirst();

    // The window and its shadow, whichever side it falls on.
    const int areaTop = menu.top - 1;
    const int areaLeft = menu.left - 4;
    const int areaBottom = menu.bottom + 4;
    const int areaRight = menu.left + kInteriorWidth + 3;
    std::vector<platform::Cell> under;
    SaveArea(under, console.Video(), areaTop, areaLeft, areaBottom, areaRight);

    const ColourPair colours = AttributeDecode(menu.frameAttribute);
    WINDOW(console, {.top = menu.top,
                     .left = menu.left,
                     .bottom = menu.bottom,
                     .right = menu.left + kInteriorWidth - 1,
                     .frame = menu.frame,
                     .foreground = colours.foreground,
                     .background = colours.background,
                     .shadow = menu.shadow,
                     .title = menu.title,
                     .titleColour = menu.titleColour});

    DirList list(console, menu, names);
    list.Draw();
    std::string chosen;
    for (;;) {
        const Key key = WaitKey(console);
        if (!key.Extended() && key.ascii == kCtrlP) {
            list.Prefixed(WaitKey(console));
            continue;
        }
        if (list.Act(key, chosen)) {
            break;
        }
    }

    RestoreArea(under, console.Video(), areaTop, areaLeft, areaBottom, areaRight);
    if (chosen.empty()) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace larkspan::screen
