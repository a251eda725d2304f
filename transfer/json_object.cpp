// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/json_object.h"

#include "transfer/json_value.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>

namespace larkspan::transfer {

namespace {

using Kind = JsonMember::Kind;

// The reader holds numbers as doubles, so that only a number past the
// double's range stops it; the number itself is taken from its text.
using Reading = nlohmann::json;

// The library's error for a number too large for its type.
constexpr int kNumberOverflow = 406;

// Collects the members of the outermost object as the parser meets them.
class MemberCollector {
public:
    using number_integer_t = Reading::number_integer_t;
    using number_unsigned_t = Reading::number_unsigned_t;
    using number_float_t = Reading::number_float_t;
    using string_t = Reading::string_t;
    using binary_t = Reading::binary_t;

    explicit MemberCollector(JsonObject& object) : object_(object) {}

    bool null() { return Scalar(Kind::Null, {}, "null"); }
    bool boolean(bool value) {
        if (Scalar(Kind::Boolean, {}, value ? "true" : "false")) {
            if (depth_ == 1) {
                object_.members.back().boolean = value;
            }
            return true;
        }
        return false;
    }
    bool number_integer(number_integer_t value) {
        const std::string written = std::to_string(value);
        return Scalar(Kind::Number, written, written);
    }
    bool number_unsigned(number_unsigned_t value) {
        const std::string written = std::to_string(value);
        return Scalar(Kind::Number, written, written);
    }
    bool number_float(number_float_t /*value*/, const string_t& written) {
        return Scalar(Kind::Number, written, written);
    }
    bool string(string_t& value) { return Scalar(Kind::Text, value, JsonQuoted(value)); }
    bool binary(binary_t& /*value*/) { return Scalar(Kind::Null, {}, "null"); }

    bool start_object(std::size_t /*elements*/) { return Open(Kind::Object, "{...}"); }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t /*elements*/) { return Open(Kind::Array, "[...]"); }
    bool end_array() {
        --depth_;
        return true;
    }

    bool key(string_t& name) {
        if (depth_ != 1) {
            return true;
        }
        const bool twice = std::any_of(object_.members.begin(), object_.members.end(),
                                       [&](const JsonMember& m) { return m.key == name; });
        if (twice) {
            object_.error = JsonQuoted(name) + ": given twice";
            return false;
        }
        JsonMember member;
        member.key = name;
        object_.members.push_back(std::move(member));
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, ...":
        // the words after the library's own tag.
        std::string what = error.what();
        if (const std::size_t tag = what.find("] "); tag != std::string::npos) {
            what.erase(0, tag + 2);
        }
        // A member's number past the reader's range is still that member's
        // value: a number too large for any field, refused as such.
        if (error.id == kNumberOverflow && depth_ == 1 && !object_.members.empty() &&
            object_.members.back().shown.empty()) {
            Scalar(Kind::Number, token, token);
            object_.unread =
                "not JSON past " + JsonQuoted(object_.members.back().key) + ": " + what;
            return false;
        }
        object_.error = "not JSON: " + what;
        return false;
    }

private:
    // A value that holds no other: a member's value at depth 1.
    bool Scalar(Kind kind, const std::string& text, const std::string& shown) {
        if (depth_ == 0) {
            return NotAnObject();
        }
        if (depth_ == 1) {
            JsonMember& member = object_.members.back();
            member.kind = kind;
            member.text = text;
            member.shown = shown;
        }
        return true;
    }

    bool Open(Kind kind, const std::string& shown) {
        if (depth_ == 0 && kind != Kind::Object) {
            return NotAnObject();
        }
        if (depth_ == 1) {
            JsonMember& member = object_.members.back();
            member.kind = kind;
            member.shown = shown;
        }
        ++depth_;
        return true;
    }

    bool NotAnObject() {
        object_.error = "not one JSON object";
        return false;
    }

    JsonObject& object_;
    int depth_ = 0;
};

} // namespace

std::string JsonQuoted(const std::string& text) {
    return Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

JsonObject ReadJsonObject(std::string_view text) {
    JsonObject object;
    MemberCollector collector(object);
    const bool read = Reading::sax_parse(text, &collector);
    if (!read && object.error.empty() && object.unread.empty()) {
        object.error = "not JSON";
    }
    if (!object.error.empty()) {
        object.members.clear();
    }
    return object;
}

} // namespace larkspan::transfer
