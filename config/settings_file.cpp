// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "config/settings_file.h"

#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/files.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace larkspan::config {

namespace {

// Reads the items of the settings line one at a time. Items are separated
// by commas or line ends; blanks before an item are skipped; a text in
// double quotes may hold commas; a text without quotes runs to the next
// comma or line end.
class ItemReader {
public:
    explicit ItemReader(std::string_view content) : s_(content) {}

    // The next item, or nothing when the file has ended.
    std::optional<std::string> Next() {
        SkipBlanks();
        if (pos_ >= s_.size()) {
            return std::nullopt;
        }
        std::string item;
        if (s_[pos_] == '"') {
            ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"' && !LineEnd(s_[pos_])) {
                item += s_[pos_++];
            }
            if (pos_ < s_.size() && s_[pos_] == '"') {
                ++pos_;
            }
            // Whatever stands between the closing quote and the separator is
            // not part of the text.
            while (pos_ < s_.size() && s_[pos_] != ',' && !LineEnd(s_[pos_])) {
                ++pos_;
            }
        } else {
            while (pos_ < s_.size() && s_[pos_] != ',' && !LineEnd(s_[pos_])) {
                item += s_[pos_++];
            }
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
                item.pop_back();
            }
        }
        SkipSeparator();
        return item;
    }

private:
    static bool LineEnd(char c) { return c == '\r' || c == '\n'; }

    void SkipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // One comma, or one line end (CR LF, LF or CR).
    void SkipSeparator() {
        if (pos_ >= s_.size()) {
            return;
        }
        const char separator = s_[pos_];
        if (separator == ',' || separator == '\r' || separator == '\n') {
            ++pos_;
        }
        if (separator == '\r' && pos_ < s_.size() && s_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

const char* const kItemNames[] = {"Monochrome",   "NoSnowSuppression", "DataPath",
                                  "PrinterPause", "PrinterPort",       "VersionSuffix"};

// An integer item: a decimal number, rounded to a whole number. Anything
// else is refused rather than read as 0, which would quietly change a setting.
std::int16_t IntegerItem(const std::string& item, int number) {
    auto refuse = [&](const char* why) -> std::int16_t {
        throw SettingsFileError("item " + std::to_string(number) + " (" + kItemNames[number - 1] +
                                ") " + why + ": \"" + platform::ShownBytes(item) + "\"");
    };
    if (item.empty()) {
        return refuse("is empty where a number belongs");
    }
    // Decimal notation only, read the same in every locale.
    const char* begin = item.data();
    const char* end = begin + item.size();
    if (*begin == '+') {
        ++begin;
    }
    double value = 0;
    auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error == std::errc::invalid_argument || stop != end || !std::isfinite(value)) {
        return refuse("is not a number");
    }
    double rounded = std::nearbyint(value);
    if (error == std::errc::result_out_of_range ||
        rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return refuse("is out of range");
    }
    return static_cast<std::int16_t>(rounded);
}

// The file has no way to write a double quote or a line end inside a text;
// such a value could not be read back as it was.
bool Writable(const std::string& text) {
    return text.find_first_of("\"\r\n") == std::string::npos;
}

void CheckWritable(const std::string& text) {
    if (!Writable(text)) {
        throw platform::RunTimeError(platform::errors::BadFileName);
    }
}

// A text item as read. One that the file could not hold if written back (a
// quote inside a text without quotes) is refused now, at start-up, rather
// than when a setting is next changed.
std::string TextItem(const std::string& item, int number) {
    if (!Writable(item)) {
        throw SettingsFileError("item " + std::to_string(number) + " (" + kItemNames[number - 1] +
                                ") holds a double quote, which the file cannot keep: \"" +
                                platform::ShownBytes(item) + "\"");
    }
    return item;
}

} // namespace

core::Settings ParseSettings(std::string_view content) {
    // The byte-order mark some editors put at the start of a text file.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    ItemReader reader(content);
    std::string items[6];
    for (int i = 0; i < 6; ++i) {
        std::optional<std::string> item = reader.Next();
        if (!item) {
            throw SettingsFileError("the file ends before item " + std::to_string(i + 1) + " (" +
                                    kItemNames[i] + "); it must hold six items");
        }
        items[i] = std::move(*item);
    }
    core::Settings settings;
    settings.Monochrome = IntegerItem(items[0], 1);
    settings.NoSnowSuppression = IntegerItem(items[1], 2);
    settings.DataPath = TextItem(items[2], 3);
    settings.PrinterPause = IntegerItem(items[3], 4);
    settings.PrinterPort = IntegerItem(items[4], 5);
    settings.VersionSuffix = TextItem(items[5], 6);
    return settings;
}

std::string FormatSettings(const core::Settings& s) {
    return std::to_string(s.Monochrome) + "," + std::to_string(s.NoSnowSuppression) + ",\"" +
           s.DataPath + "\"," + std::to_string(s.PrinterPause) + "," +
           std::to_string(s.PrinterPort) + ",\"" + s.VersionSuffix + "\"\r\n";
}

core::Settings ReadSettingsFile(const std::string& path) {
    std::string content;
    try {
        content = platform::ReadRegularFile(path, kMostSettingsBytes);
    } catch (const platform::RunTimeError& error) {
        if (error.Code() == platform::errors::FileNotFound) {
            throw SettingsFileError("no such file in the current directory");
        }
        if (error.Code() == platform::errors::BadFileName && !error.Words().empty()) {
            throw SettingsFileError("not a plain settings file: " + error.Words());
        }
        if (error.Code() == platform::errors::BadFileName) {
            throw SettingsFileError("not a plain settings file (a file of at most " +
                                    std::to_string(kMostSettingsBytes) + " bytes)");
        }
        throw SettingsFileError("cannot be read (error " + std::to_string(error.Code()) + ")");
    }
    return ParseSettings(content);
}

void WriteSettingsFile(const std::string& path, const core::Settings& settings) {
    CheckWritable(settings.DataPath);
    CheckWritable(settings.VersionSuffix);
    platform::ReplaceFile(path, FormatSettings(settings), 0644);
}

} // namespace larkspan::config
