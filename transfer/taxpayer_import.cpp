#include "transfer/taxpayer_import.h"

#include "core/numeric_value.h"
#include "core/single.h"
#include "entry/entry_rules.h"
#include "record/tax_file.h"
#include "transfer/code_page_text.h"
#include "transfer/json_object.h"
#include "transfer/taxpayer_keys.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

namespace larkspan::transfer {

namespace {

using entry::FormField;
using record::TaxRecord;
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

// The record being filled from the members of the file, member by member in
// the order they stand, then checked as a whole.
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
        for (auto check : {&Import::OfficeWithinHome, &Import::RentConflict,
                           &Import::CareOfADaycareProvider, &Import::LifePeriodOfItsClass}) {
            if (auto refusal = (this->*check)()) {
                return refusal;
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] const TaxRecord& Record() const { return record_; }

private:
    using Refusal = std::optional<std::string>;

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
    [[nodiscard]] std::string RefuseHeld(const TaxpayerKey& key, const std::string& rule) const {
        if (const auto at = Position(key.name)) {
            return Refuse(members_[*at], rule);
        }
        return Refuse(std::string(key.name), HeldText(key), rule + " (left out: a new record's)");
    }

    [[nodiscard]] std::string HeldText(const TaxpayerKey& key) const {
        switch (key.kind) {
        case KeyKind::Footage:
        case KeyKind::Amount:
        case KeyKind::Care:
            return Decimal(record_.*std::get<entry::AmountMember>(key.member));
        case KeyKind::Flag:
            return record_.*std::get<entry::ChoiceMember>(key.member) != 0 ? "true" : "false";
        case KeyKind::LifePeriod:
            return std::to_string(record_.*std::get<entry::ChoiceMember>(key.member));
        case KeyKind::FormType:
        case KeyKind::Text:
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
                return Refuse(member, "not a taxpayer file of this program (\"" +
                                          std::string(kFormat) + "\")");
            }
            return std::nullopt;
        }
        const TaxpayerKey* key = FindTaxpayerKey(member.key);
        if (key == nullptr) {
            return Refuse(member, "no such key: the keys are those --export writes");
        }
        switch (key->kind) {
        case KeyKind::Footage:
            return TakeFootage(member, *key);
        case KeyKind::Amount:
            return TakeAmount(member, *key);
        case KeyKind::Care:
            return TakeCare(member, *key);
        case KeyKind::Text:
            return TakeText(member, *key);
        case KeyKind::Flag:
            return TakeFlag(member, *key);
        case KeyKind::FormType:
            return TakeFormType(member, *key);
        case KeyKind::LifePeriod:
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

    static const FormField& FieldOf(const TaxpayerKey& key) { return *entry::FieldFor(key.member); }

    // A footage is refused above its own limit before it is stored and must
    // be entered once stored; whether the office fits the home is seen once
    // both are known.
    Refusal TakeFootage(const JsonMember& member, const TaxpayerKey& key) {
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
        float& stored = record_.*std::get<entry::AmountMember>(key.member);
        stored = core::ToSingle(*value);
        if (entry::MustEnterArea(stored)) {
            return Refuse(member, "below " + Decimal(entry::kLeastArea) +
                                      ": a footage must be entered, in square feet");
        }
        return std::nullopt;
    }

    Refusal TakeAmount(const JsonMember& member, const TaxpayerKey& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        float& stored = record_.*std::get<entry::AmountMember>(key.member);
        stored = core::ToSingle(*value);
        const FormField& field = FieldOf(key);
        if (entry::AmountOutsideLimits(field, stored)) {
            return Refuse(member, stored < 0 ? std::string("below 0: an amount is never negative")
                                             : "above " + Decimal(field.upperLimit) +
                                                   ", the most it may be");
        }
        return std::nullopt;
    }

    // The day care figures take any number a single holds.
    Refusal TakeCare(const JsonMember& member, const TaxpayerKey& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        float& stored = record_.*std::get<entry::AmountMember>(key.member);
        stored = core::ToSingle(*value);
        if (!std::isfinite(stored)) {
            return Refuse(member, "too large for the data file");
        }
        return std::nullopt;
    }

    Refusal TakeText(const JsonMember& member, const TaxpayerKey& key) {
        if (member.kind != Kind::Text) {
            return Refuse(member, "not a text");
        }
        const CodePageText text = CodePageTextOf(member.text);
        if (!text.missing.empty()) {
            return Refuse(member, JsonQuoted(text.missing) +
                                      " is not in code page 437, which the data file keeps");
        }
        const auto width = static_cast<std::size_t>(FieldOf(key).width);
        if (text.bytes.size() > width) {
            return Refuse(member, "longer than " + std::to_string(width) + " characters");
        }
        std::string& stored = record_.*std::get<entry::TextMember>(key.member);
        stored = text.bytes;
        stored.resize(width, ' ');
        return std::nullopt;
    }

    Refusal TakeFlag(const JsonMember& member, const TaxpayerKey& key) {
        if (member.kind != Kind::Boolean) {
            return Refuse(member, "not true or false");
        }
        record_.*std::get<entry::ChoiceMember>(key.member) = member.boolean ? 1 : 0;
        return std::nullopt;
    }

    Refusal TakeFormType(const JsonMember& member, const TaxpayerKey& key) {
        if (member.kind != Kind::Text || (member.text != "C" && member.text != "2106")) {
            return Refuse(member, "not \"C\" (Schedule C) or \"2106\" (Form 2106)");
        }
        record_.*std::get<entry::ChoiceMember>(key.member) = member.text == "C" ? 0 : -1;
        return std::nullopt;
    }

    Refusal TakeLifePeriod(const JsonMember& member, const TaxpayerKey& key) {
        const std::optional<double> value = NumberOf(member);
        if (!value) {
            return Refuse(member, "not a number");
        }
        for (const int period : kLifePeriods) {
            if (*value == period) {
                record_.*std::get<entry::ChoiceMember>(key.member) =
                    static_cast<std::int16_t>(period);
                return std::nullopt;
            }
        }
        return Refuse(member, "not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years");
    }

    // --- The record as a whole ---

    [[nodiscard]] Refusal OfficeWithinHome() const {
        const FormField& office = FieldOf(KeyOf(&TaxRecord::OfficeArea));
        if (!entry::TypedAreaRefusal(office, record_, record_.OfficeArea)) {
            return std::nullopt;
        }
        return RefuseHeld(KeyOf(&TaxRecord::OfficeArea),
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
    // rent (its own conflict). Here the later is the one that stands later
    // in the file. The depreciation answer is never refused: it takes no
    // part in conflict 7, so a "Y" asked before the rent stays when the rent
    // is typed after it, and such a record must come back as it went out.
    [[nodiscard]] Refusal RentConflict() const {
        if (record_.Rent == 0) {
            return std::nullopt;
        }
        const std::size_t rentAt = Position("rent").value_or(0);
        const FormField* after = nullptr;
        for (const FormField& field : entry::kFormFields) {
            const int conflict = field.rentConflict;
            // The rent's own conflict (7) is the one charged to the rent.
            if (conflict == 0 || field.member == entry::RecordMember(&TaxRecord::Rent) ||
                !entry::RentConflicts(record_, conflict, record_.NoDepreciation == 0)) {
                continue;
            }
            const std::optional<std::size_t> at = Position(KeyOf(field.member).name);
            if (conflict == 1) {
                continue;
            }
            if (at && *at < rentAt) {
                const TaxpayerKey& owner = KeyOf(field.member);
                return RefuseHeld(KeyOf(&TaxRecord::Rent), "no rent for a home that is owned (" +
                                                               JsonQuoted(std::string(owner.name)) +
                                                               ": " + members_[*at].shown + ")");
            }
            if (after == nullptr) {
                after = &field;
            }
        }
        if (after == nullptr) {
            return std::nullopt;
        }
        return RefuseHeld(KeyOf(after->member),
                          OwnersFigure(after->rentConflict) +
                              " a rented home (\"rent\": " + Decimal(record_.Rent) + ")");
    }

    [[nodiscard]] Refusal CareOfADaycareProvider() const {
        if (entry::KeepsHoursOfCare(record_)) {
            return std::nullopt;
        }
        for (const auto member : {&TaxRecord::HoursPerWeek, &TaxRecord::WeeksPerYear}) {
            if (record_.*member != 0) {
                return RefuseHeld(KeyOf(member), "hours of care count only for a daycare "
                                                 "provider (\"daycareProvider\" is false)");
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] Refusal LifePeriodOfItsClass() const {
        if (record_.StraightLine != 1) {
            return std::nullopt;
        }
        const std::optional<int> propertyClass = entry::PropertyClass(record_.InServiceDate);
        if (!propertyClass || entry::AcceptedLifePeriod(*propertyClass, record_.LifePeriod)) {
            return std::nullopt;
        }
        const std::string& date = record_.InServiceDate;
        const std::string years = std::to_string(*propertyClass);
        return RefuseHeld(KeyOf(&TaxRecord::LifePeriod),
                          "a home placed in service on " + date.substr(0, 2) + "/" +
                              date.substr(2, 2) + "/" + date.substr(4, 2) + " is " + years +
                              "-year property: straight line over " + years + ", 35 or 45 years");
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
