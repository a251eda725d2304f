// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/taxpayer_import.h"

#include "core/numeric_value.h"
#include "core/single.h"
#include "entry/entry_rules.h"
#include "entry/typed_number.h"
#include "record/record_fields.h"
#include "record/tax_file.h"
#include "transfer/json_object.h"
#include "transfer/taxpayer_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

namespace larkspan::transfer {

namespace {

using entry::FormField;
using record::RecordField;
using record::TaxRecord;
using record::ValueKind;
using Kind = JsonMember::Kind;

// The periods the property-life question ever takes, and 0 for none asked.
constexpr std::array<int, 6> kLifePeriods = {0, 15, 18, 19, 35, 45};

// A single as its shortest decimal without an exponent, for a rule's text.
std::string Decimal(double value) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       core::ToSingle(value), std::chars_format::fixed);
    return {buffer.data(), written.ptr};
}

// The length of the UTF-8 character that starts with `lead`.
std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The record being filled from the members of the file, member by member in
// the order they stand, then checked as a whole. Each member is refused
// where the form's field would refuse it when left; the record as a whole
// only where no order of typing could have made it.
class Import {
public:
    explicit Import(const std::vector<JsonMember>& members) : members_(members) {
        record::FreshTaxRecord(record_);
    }

    // The first refusal, or nothing when the record passes.
    std::optional<std::string> Run() {
        for (const JsonMember& member : members_) {
            if (auto refusal = Take(member)) {
                return refusal;
            }
        }
        if (!Position(kFormatKey)) {
            return JsonQuoted(std::string(kFormatKey)) + " is left out: " + NotOurs();
        }
        for (auto check : {&Import::OfficeWithinHome, &Import::RentConflict,
                           &Import::CareOfADaycareProvider, &Import::LifePeriodOfStraightLine}) {
            if (auto refusal = (this->*check)()) {
                return refusal;
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] const TaxRecord& Record() const { return record_; }

private:
    using Refusal = std::optional<std::string>;

    static std::string NotOurs() {
        return "not a taxpayer file of this program (\"" + std::string(kFormat) + "\")";
    }

    static std::string Refuse(const std::string& key, const std::string& shown,
                              const std::string& rule) {
        return JsonQuoted(key) + ": " + shown + ": " + rule;
    }
    static std::string Refuse(const JsonMember& member, const std::string& rule) {
        return Refuse(member.key, member.shown, rule);
    }

    // Where the key stands among the members; nothing when it is left out.
    [[nodiscard]] std::optional<std::size_t> Position(std::string_view key) const {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].key == key) {
                return i;
            }
        }
        return std::nullopt;
    }

    // A refusal of a key's value as the record holds it, whether the file
    // gave it or the new record did.
    [[nodiscard]] std::string RefuseHeld(const RecordField& key, const std::string& rule) const {
        if (const auto at = Position(key.jsonKey)) {
            return Refuse(members_[*at], rule);
        }
        return Refuse(std::string(key.jsonKey), HeldText(key),
                      rule + " (left out: a new record's)");
    }

    [[nodiscard]] std::string HeldText(const RecordField& key) const {
        switch (key.kind) {
        case ValueKind::Footage:
        case ValueKind::Amount:
        case ValueKind::Care:
            return Decimal(record_.*std::get<record::AmountMember>(key.member));
        case ValueKind::Flag:
            return record_.*std::get<record::ChoiceMember>(key.member) != 0 ? "true" : "false";
        case ValueKind::LifePeriod:
            return std::to_string(record_.*std::get<record::ChoiceMember>(key.member));
        case ValueKind::FormType:
        case ValueKind::Text:
            break;
        }
        return "?";
    }

    Refusal Take(const JsonMember& member) {
        if (member.key == kWorksheetKey) {
            return std::nullopt; // written for reading, never read back
        }
        if (member.key == kFormatKey) {
            if (member.kind != Kind::Text || member.text != kFormat) {
                return Refuse(member, NotOurs());
            }
            return std::nullopt;
        }
        const RecordField* key = record::FindRecordField(member.key);
        if (key == nullptr) {
            return Refuse(member, "no such key: the keys are those --export writes");
        }
        switch (key->kind) {
        case ValueKind::Footage:
            return TakeFootage(member, *key);
        case ValueKind::Amount:
            return TakeAmount(member, *key);
        case ValueKind::Care:
            return TakeCare(member, *key);
        case ValueKind::Text:
            return TakeText(member, *key);
        case ValueKind::Flag:
            return TakeFlag(member, *key);
        case ValueKind::FormType:
            return TakeFormType(member, *key);
        case ValueKind::LifePeriod:
            return TakeLifePeriod(member, *key);
        }
        return std::nullopt;
    }

    // The number of a member, as the form takes a typed one: its numeric
    // value (a number past the double's range is infinite, so too large).
    static std::optional<double> NumberOf(const JsonMember& member) {
        if (member.kind != Kind::Number) {
            return std::nullopt;
        }
        return core::NumericValue(member.text);
    }

    static const FormField& FieldOf(const RecordField& key) { return *entry::FieldFor(key.member); }

    // A number that no text of the field's width gives: the form never held it.
    static Refusal Untypable(const JsonMember& member, float stored, int width) {
        if (entry::TypableIn(stored, width)) {
            return std::nullopt;
        }
        return Refuse(member, "takes more than the " + std::to_string(width) +
                                  " characters its field holds");
    }

    // A footage is refused above its own limit before it is stored and must
    // be entered once stored; whether the office fits the home is seen once
    // both are known.
    Refusal TakeFootage(const JsonMember& member, const RecordField& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        const FormField& field = FieldOf(key);
        if (*value > field.upperLimit) {
            return Refuse(member, "above " + Decimal(field.upperLimit) + ", the most square feet " +
                                      (field.kind == entry::FieldKind::HomeArea ? "of a home"
                                                                                : "of an office"));
        }
        float& stored = record_.*std::get<record::AmountMember>(key.member);
        stored = core::ToSingle(*value);
        if (entry::MustEnterArea(stored)) {
            return Refuse(member, "below " + Decimal(entry::kLeastArea) +
                                      ": a footage must be entered, in square feet");
        }
        return Untypable(member, stored, field.width);
    }

    Refusal TakeAmount(const JsonMember& member, const RecordField& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        float& stored = record_.*std::get<record::AmountMember>(key.member);
        stored = core::ToSingle(*value);
        const FormField& field = FieldOf(key);
        if (entry::AmountOutsideLimits(field, stored)) {
            return Refuse(member, stored < 0 ? std::string("below 0: an amount is never negative")
                                             : "above " + Decimal(field.upperLimit) +
                                                   ", the most it may be");
        }
        return Untypable(member, stored, field.width);
    }

    // The hours of a week, the weeks of a year.
    Refusal TakeCare(const JsonMember& member, const RecordField& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        const auto care = std::get<record::AmountMember>(key.member);
        float& stored = record_.*care;
        stored = core::ToSingle(*value);
        if (entry::CareOutsideLimits(care, stored)) {
            const bool hours = care == &TaxRecord::HoursPerWeek;
            return Refuse(member, stored < 0 ? std::string("below 0: care is never negative")
                                             : "above " + Decimal(entry::MostCare(care)) +
                                                   (hours ? ", the hours of a week"
                                                          : ", the weeks of a year"));
        }
        return Untypable(member, stored, entry::kCareWidth);
    }

    // A text of the characters the field editor takes, no longer than its
    // field, with the rewrite the form makes of a name or an initial.
    Refusal TakeText(const JsonMember& member, const RecordField& key) {
        if (member.kind != Kind::Text) {
            return Refuse(member, "not a text");
        }
        const std::string& text = member.text;
        std::size_t position = 1;
        for (std::size_t at = 0; at < text.size(); ++position) {
            const std::size_t length =
                std::min(CharacterLength(static_cast<unsigned char>(text[at])), text.size() - at);
            if (length > 1 || !entry::IsTypable(text[at])) {
                return Refuse(member, "character " + std::to_string(position) + ", " +
                                          JsonQuoted(text.substr(at, length)) +
                                          ", is not one the form can type (codes " +
                                          std::to_string(entry::kFirstTypable) + " to " +
                                          std::to_string(entry::kLastTypable) + ")");
            }
            at += length;
        }
        const FormField& field = FieldOf(key);
        const auto width = static_cast<std::size_t>(field.width);
        if (text.size() > width) {
            return Refuse(member, "longer than " + std::to_string(width) + " characters");
        }
        std::string& stored = record_.*std::get<record::TextMember>(key.member);
        switch (field.kind) {
        case entry::FieldKind::Name:
            stored = entry::NameAsTaken(text);
            break;
        case entry::FieldKind::Initial:
            stored = entry::InitialAsTaken(text);
            break;
        default:
            stored = text;
            break;
        }
        stored.resize(width, ' ');
        return std::nullopt;
    }

    Refusal TakeFlag(const JsonMember& member, const RecordField& key) {
        if (member.kind != Kind::Boolean) {
            return Refuse(member, "not true or false");
        }
        record_.*std::get<record::ChoiceMember>(key.member) = member.boolean ? 1 : 0;
        return std::nullopt;
    }

    Refusal TakeFormType(const JsonMember& member, const RecordField& key) {
        const bool scheduleC = member.kind == Kind::Text && member.text == kScheduleC;
        if (!scheduleC && (member.kind != Kind::Text || member.text != kForm2106)) {
            return Refuse(member, "not \"C\" (Schedule C) or \"2106\" (Form 2106)");
        }
        record_.*std::get<record::ChoiceMember>(key.member) = scheduleC ? 0 : -1;
        return std::nullopt;
    }

    Refusal TakeLifePeriod(const JsonMember& member, const RecordField& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        for (const int period : kLifePeriods) {
            if (*value == period && !std::signbit(*value)) {
                record_.*std::get<record::ChoiceMember>(key.member) =
                    static_cast<std::int16_t>(period);
                return std::nullopt;
            }
        }
        return Refuse(member, "not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years");
    }

    // --- The record as a whole ---

    // The form refuses an office above its home, and a home below its
    // office, whichever is typed last.
    [[nodiscard]] Refusal OfficeWithinHome() const {
        if (record_.OfficeArea <= record_.HomeArea) {
            return std::nullopt;
        }
        return RefuseHeld(record::RecordFieldOf(&TaxRecord::OfficeArea),
                          "above \"homeArea\" (" + Decimal(record_.HomeArea) +
                              "): an office is no larger than its home");
    }

    // What an owner's figure is called in the rule of its conflict (2 to 6).
    static std::string OwnersFigure(int conflict) {
        constexpr std::array<const char*, 5> kFigures = {
            "no purchase date for",     "no method of depreciation for", "no cost/basis for",
            "no mortgage interest for", "no property tax for",
        };
        return kFigures.at(static_cast<std::size_t>(conflict - 2));
    }

    // The form refuses the later of a rent and an owner's figure: the rent
    // entered after the figures (conflict 7), or a figure entered after the
    // rent (its own conflict), so no order of typing leaves both. The one
    // refused here is the one that stands later in the file. The
    // depreciation answer is never refused: it takes no part in conflict 7,
    // so a "Y" asked before the rent stays when the rent is typed after it.
    [[nodiscard]] Refusal RentConflict() const {
        if (record_.Rent == 0) {
            return std::nullopt;
        }
        const std::size_t rentAt = Position("rent").value_or(0);
        const FormField* after = nullptr;
        for (const FormField& field : entry::kFormFields) {
            const int conflict = field.rentConflict;
            // Conflict 1 never stands in a record; the rent's own (7) is
            // the one charged to the rent.
            if (conflict <= 1 || field.member == record::RecordMember(&TaxRecord::Rent) ||
                !entry::RentConflicts(record_, conflict)) {
                continue;
            }
            const RecordField& owner = record::RecordFieldOf(field.member);
            const std::optional<std::size_t> at = Position(owner.jsonKey);
            if (at && *at < rentAt) {
                return RefuseHeld(record::RecordFieldOf(&TaxRecord::Rent),
                                  "no rent for a home that is owned (" +
                                      JsonQuoted(std::string(owner.jsonKey)) + ": " +
                                      members_[*at].shown + ")");
            }
            if (after == nullptr) {
                after = &field;
            }
        }
        if (after == nullptr) {
            return std::nullopt;
        }
        return RefuseHeld(record::RecordFieldOf(after->member),
                          OwnersFigure(after->rentConflict) +
                              " a rented home (\"rent\": " + Decimal(record_.Rent) + ")");
    }

    // A daycare answer of no clears the hours and weeks of care.
    [[nodiscard]] Refusal CareOfADaycareProvider() const {
        if (entry::KeepsHoursOfCare(record_)) {
            return std::nullopt;
        }
        for (const auto member : {&TaxRecord::HoursPerWeek, &TaxRecord::WeeksPerYear}) {
            if (record_.*member != 0) {
                return RefuseHeld(record::RecordFieldOf(member),
                                  "hours of care count only for a daycare "
                                  "provider (\"daycareProvider\" is false)");
            }
        }
        return std::nullopt;
    }

    // The property-life question is asked only with straight line, and a
    // straight-line answer of no sets the period to 0. (With straight line
    // any period stands: the date may be changed after the question.)
    [[nodiscard]] Refusal LifePeriodOfStraightLine() const {
        if (record_.StraightLine != 0 || record_.LifePeriod == 0) {
            return std::nullopt;
        }
        return RefuseHeld(record::RecordFieldOf(&TaxRecord::LifePeriod),
                          "a life period is asked only with straight line (\"straightLine\" is "
                          "false)");
    }

    const std::vector<JsonMember>& members_;
    TaxRecord record_;
};

} // namespace

ImportedTaxpayer ImportTaxpayer(std::string_view json) {
    const JsonObject object = ReadJsonObject(json);
    if (!object.error.empty()) {
        return {std::nullopt, object.error};
    }
    Import import(object.members);
    if (std::optional<std::string> refusal = import.Run()) {
        return {std::nullopt, *refusal};
    }
    if (!object.unread.empty()) {
        return {std::nullopt, object.unread}; // a number no field takes always stops before
    }
    return {import.Record(), {}};
}

} // namespace larkspan::transfer
