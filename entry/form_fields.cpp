// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/form_fields.h"

namespace larkspan::entry {

namespace {

// Each field edits a member of the record, a text as wide as the record
// keeps it.
// (Compared member by member, not by the address FindRecordField gives:
// the sanitizer build cannot compare addresses while it compiles.)
constexpr bool EditsTheRecord(const FormField& field) {
    for (const record::RecordField& held : record::kRecordFields) {
        if (held.member == field.member) {
            return !std::holds_alternative<TextMember>(field.member) ||
                   held.width == static_cast<std::size_t>(field.width);
        }
    }
    return false;
}

constexpr bool FieldsEditTheRecord() {
    for (const FormField& field : kFormFields) {
        if (!EditsTheRecord(field)) {
            return false;
        }
    }
    return true;
}
static_assert(FieldsEditTheRecord());

} // namespace

const FormField& Field(int number) {
    return kFormFields.at(static_cast<std::size_t>(number - 1));
}

const FormField* FieldFor(const RecordMember& member) {
    for (const FormField& field : kFormFields) {
        if (field.member == member) {
            return &field;
        }
    }
    return nullptr;
}

std::string& TextOf(TaxRecord& record, const FormField& field) {
    return record.*std::get<TextMember>(field.member);
}

float& AmountOf(TaxRecord& record, const FormField& field) {
    return record.*std::get<AmountMember>(field.member);
}

std::int16_t& ChoiceOf(TaxRecord& record, const FormField& field) {
    return record.*std::get<ChoiceMember>(field.member);
}

const std::string& TextOf(const TaxRecord& record, const FormField& field) {
    return record.*std::get<TextMember>(field.member);
}

float AmountOf(const TaxRecord& record, const FormField& field) {
    return record.*std::get<AmountMember>(field.member);
}

std::int16_t ChoiceOf(const TaxRecord& record, const FormField& field) {
    return record.*std::get<ChoiceMember>(field.member);
}

} // namespace larkspan::entry
