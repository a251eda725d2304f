// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/field_editor.h"

#include "platform/console/keys.h"
#include "screen/console_output.h"
#include "screen/video.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace larkspan::screen {

namespace {

namespace keys = platform::keys;
using platform::CursorShape;
using platform::Key;

// Edits one line of text in place on the video page. EditField builds a FieldEdit and calls Run
// once. Run paints the text, then waits for one key at a time, and Act routes each key to the
// handler for extended or ordinary keys. The handler changes working_ and the page together, moves
// the cursor, or sets end_ or errorPending_ for the loop to see. Because the cursor column is the
// only record of the place in the text, each step must leave the cursor on the right cell before
// the next key is read.
constexpr int kTilde = 126;

// The three-tone error sound of the field editor.
void ErrorSound(platform::Console& console) {
    console.Tone(1000, 1);
    console.Tone(1500, 2);
    console.Tone(500, 1);
}

// Judges the scan code alone; ActExtended also demands exitKeysAllowed_. The range test relies on
// F1 to F10 having consecutive scan codes.
bool EndsEdit(std::uint8_t scan) {
    switch (scan) {
    case keys::Home:
    case keys::Up:
    case keys::PgUp:
    case keys::End:
    case keys::Down:
    case keys::PgDn:
        return true;
    default:
        return scan >= keys::F1 && scan <= keys::F10;
    }
}

// One call's state. The place in the text is never stored: it is read from
// the page's cursor column each time, as the old editor read it.
class FieldEdit {
public:
    FieldEdit(platform::Console& console, FieldPlace place, EndKeys endKeys)
        : console_(console), page_(console.Video()), row_(place.row), column_(place.column),
          width_(place.width), exitKeysAllowed_(endKeys == EndKeys::AlsoMoves) {}

    Edited Run(int foreground, int background, std::string text);

private:
    // p: 1 on the field's first cell, length + 1 just behind the text.
    [[nodiscard]] int Position() const { return page_.cursorColumn - (column_ - 1); }
    [[nodiscard]] int Length() const { return static_cast<int>(working_.size()); }
    // The inverse of Position: with column_ 10, position 3 is cell 12, and a cursor in column 12
    // reads back as position 3.
    [[nodiscard]] int CellOf(int position) const { return column_ - 1 + position; }

    void Act(Key key);
    void ActExtended(std::uint8_t scan);
    void ActOrdinary(std::uint8_t code);
    void Finish(Key key) { end_ = key; }
    // Only raises a flag, so a refused key changes neither text nor cursor; Run sounds the error
    // before it waits for the next key.
    void Refuse() { errorPending_ = true; }
    // Writes text from the cell of `position` on, with the cursor hidden, and
    // leaves the cursor shown on the cell of `cursorAt`.
    void Repaint(int position, const std::string& text, int cursorAt);

    void DeleteAt(int position);
    void Backspace();
    void Printable(char c);

    platform::Console& console_;
    ScreenPage& page_;
    int row_;
    int column_;
    int width_;
    bool exitKeysAllowed_;

    std::string working_;
    // Each edit starts by overwriting; Ins switches between that and inserting.
    bool insert_ = false;
    std::optional<Key> end_;
    bool errorPending_ = false;
};

Edited FieldEdit::Run(int foreground, int background, std::string text) {
    Color(page_, foreground, background);
    ShowCursor(page_, false);
    Locate(page_, row_, column_);
    // The field and the cell behind it stay on the row, so that the cursor
    // column always tells the place in the text.
    column_ = page_.cursorColumn;
    row_ = page_.cursorRow;
    // With column 70 and width 20, 80 - 70 leaves 10 cells: the field ends in column 79 and the
    // cursor can still stand behind it in column 80. A negative width becomes 0.
    width_ = std::clamp(width_, 0, platform::kScreenColumns - column_);
    // The minimum means resize can shorten but never pad. From here on Length() is at most width_;
    // otherwise the unsigned subtraction for the padding below would wrap round.
    text.resize(std::min(text.size(), static_cast<std::size_t>(width_)));
    working_ = std::move(text);
    Print(page_, working_ + std::string(static_cast<std::size_t>(width_) - working_.size(), ' '));
    Locate(page_, row_, column_);
    ShowCursor(page_, true);

    while (!end_) {
        if (errorPending_) {
            ErrorSound(console_);
            errorPending_ = false;
        }
        // WaitKey has already turned the E0h keys of the separate cursor block into extended ones,
        // so they reach ActExtended like the others.
        Act(WaitKey(console_));
    }

    ShowCursor(page_, false);
    SetCursorShape(page_, CursorShape::Line);
    return {*end_, working_};
}

void FieldEdit::Act(Key key) {
    if (key.Extended()) {
        ActExtended(key.scan);
    } else {
        ActOrdinary(key.ascii);
    }
}

void FieldEdit::ActExtended(std::uint8_t scan) {
    const int p = Position();
    switch (scan) {
    case keys::Right:
        // The cursor may go one cell past the last character, where typing appends: in "ABC" it
        // moves over positions 1 to 4.
        if (p <= Length()) {
            Locate(page_, row_, CellOf(p + 1));
        } else {
            Refuse();
        }
        return;
    case keys::Left:
        if (p > 1) {
            Locate(page_, row_, CellOf(p - 1));
        } else {
            Refuse();
        }
        return;
    case keys::Del:
        if (p <= Length()) {
            DeleteAt(p);
        } else {
            Refuse();
        }
        return;
    case keys::Ins:
        insert_ = !insert_;
        SetCursorShape(page_, insert_ ? CursorShape::Block : CursorShape::Line);
        return;
    default:
        if (EndsEdit(scan) && exitKeysAllowed_) {
            Finish(keys::Ext(scan));
        } else {
            Refuse();
        }
        return;
    }
}

void FieldEdit::ActOrdinary(std::uint8_t code) {
    switch (code) {
    case keys::Backspace:
        Backspace();
        return;
    case keys::Tab:
        if (exitKeysAllowed_) {
            Finish(keys::Char(keys::Tab));
        } else {
            Refuse();
        }
        return;
    case keys::Enter:
    case keys::Esc:
        Finish(keys::Char(code));
        return;
    default:
        // Codes 32 to 125 are typed into the text; 126 itself is refused, like everything above
        // it.
        if (code >= 32 && code < kTilde) {
            Printable(static_cast<char>(code));
        } else {
            Refuse();
        }
        return;
    }
}

void FieldEdit::Repaint(int position, const std::string& text, int cursorAt) {
    ShowCursor(page_, false);
    Locate(page_, row_, CellOf(position));
    Print(page_, text);
    Locate(page_, row_, CellOf(cursorAt));
    ShowCursor(page_, true);
}

// The position must lie from 1 to Length(), which both callers ensure. Deleting position 2 of
// "ABCD" leaves "ACD" and prints "CD " from there, so the blank covers the old D. For the last
// character only the blank is printed.
void FieldEdit::DeleteAt(int position) {
    const auto at = static_cast<std::size_t>(position - 1);
    working_.erase(at, 1);
    // The blank wipes the cell the shorter text no longer covers.
    Repaint(position, working_.substr(at) + ' ', position);
}

void FieldEdit::Backspace() {
    const int p = Position();
    if (p == 1) {
        Refuse();
        return;
    }
    // Behind the text p is Length() + 1, and p is not 1 here, so there is a character to remove.
    // Inside the text the character left of the cursor goes instead and the rest closes up.
    if (p > Length()) {
        working_.pop_back();
        Repaint(p - 1, " ", p - 1);
        return;
    }
    DeleteAt(p - 1);
}

void FieldEdit::Printable(char c) {
    const int p = Position();
    // True only on the cell behind a full field, or at once when the width is 0. Past this check
    // an append always has room.
    if (p > width_) {
        Refuse();
        return;
    }
    const auto at = static_cast<std::size_t>(p - 1);
    if (p > Length()) {
        working_.push_back(c);
        // Print itself carries the cursor one cell on, which is what advances the position; no
        // Locate is needed.
        Print(page_, std::string(1, c));
    } else if (!insert_) {
        working_[at] = c;
        Print(page_, std::string(1, c));
    } else if (Length() < width_) {
        working_.insert(at, 1, c);
        Repaint(p, working_.substr(at), p + 1);
    } else {
        Refuse();
    }
}

} // namespace

Edited EditField(platform::Console& console, FieldPlace place, int foreground, int background,
                 std::string text, EndKeys endKeys) {
    FieldEdit edit(console, place, endKeys);
    return edit.Run(foreground, background, std::move(text));
}

} // namespace larkspan::screen
