// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "record/record_fields.h"

#include <stdexcept>

namespace larkspan::record {

namespace {

// A text's width is its characters; every number is a single of 4 bytes.
constexpr bool WidthsFitTheirKinds() {
    for (const RecordField& field : kRecordFields) {
        const bool text = std::holds_alternative<TextMember>(field.member);
        if (text != (field.kind == ValueKind::Text) || (!text && field.width != 4)) {
            return false;
        }
    }
    return true;
}
static_assert(WidthsFitTheirKinds());

// Every member once, every key once.
constexpr bool EachFieldOnce() {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        for (std::size_t j = i + 1; j < kRecordFields.size(); ++j) {
            if (kRecordFields.at(i).member == kRecordFields.at(j).member ||
                kRecordFields.at(i).jsonKey == kRecordFields.at(j).jsonKey) {
                return false;
            }
        }
    }
    return true;
}
static_assert(EachFieldOnce());

} // namespace

const RecordField* FindRecordField(std::string_view key) {
    for (const RecordField& field : kRecordFields) {
        if (field.jsonKey == key) {
            return &field;
        }
    }
    return nullptr;
}

const RecordField& RecordFieldOf(RecordMember member) {
    if (const RecordField* field = FindRecordField(member)) {
        return *field;
    }
    throw std::logic_error("a member of the record without its field");
}

} // namespace larkspan::record
