// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "record/tax_file.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "record/record_fields.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

namespace larkspan::record {

namespace {

using platform::RunTimeError;

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "data files hold IEEE singles");

void PutSingle(RecordBytes& bytes, std::size_t offset, float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

float GetSingle(const RecordBytes& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return std::bit_cast<float>(bits);
}

// An amount that is not a number or infinite (a damaged or foreign file)
// loads as 0: carried on, it would turn every printed figure into nonsense,
// while a 0 shows on the form and can be typed over.
float GetAmount(const RecordBytes& bytes, std::size_t offset) {
    float value = GetSingle(bytes, offset);
    return std::isfinite(value) ? value : 0.0F;
}

// Integer fields are stored as singles and rounded to the nearest whole
// number on reading (halves to even, as the old runtime rounded). A value a
// 16-bit integer cannot hold is clamped to its range and NaN reads as 0, so
// a damaged file can never overflow the field.
std::int16_t GetInteger(const RecordBytes& bytes, std::size_t offset) {
    float value = GetSingle(bytes, offset);
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::nearbyint(static_cast<double>(value));
    if (rounded <= std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (rounded >= std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(rounded);
}

void PutText(RecordBytes& bytes, std::size_t offset, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    }
}

std::string GetText(const RecordBytes& bytes, std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

// Each field starts where the one before it ends, and the last ends at the
// record's end.
constexpr bool FieldsFollowEachOther() {
    std::size_t next = 0;
    for (const RecordField& field : kRecordFields) {
        if (field.offset != next) {
            return false;
        }
        next = field.offset + field.width;
    }
    return next == kRecordLength;
}
static_assert(FieldsFollowEachOther());

} // namespace

RecordBytes PackTaxRecord(const TaxRecord& r) {
    RecordBytes b{};
    for (const RecordField& field : kRecordFields) {
        if (const auto* amount = std::get_if<AmountMember>(&field.member)) {
            PutSingle(b, field.offset, r.*(*amount));
        } else if (const auto* integer = std::get_if<ChoiceMember>(&field.member)) {
            PutSingle(b, field.offset, r.*(*integer));
        } else {
            PutText(b, field.offset, field.width, r.*std::get<TextMember>(field.member));
        }
    }
    return b;
}

TaxRecord UnpackTaxRecord(const RecordBytes& b) {
    TaxRecord r;
    for (const RecordField& field : kRecordFields) {
        if (const auto* amount = std::get_if<AmountMember>(&field.member)) {
            r.*(*amount) = GetAmount(b, field.offset);
        } else if (const auto* integer = std::get_if<ChoiceMember>(&field.member)) {
            r.*(*integer) = GetInteger(b, field.offset);
        } else {
            r.*std::get<TextMember>(field.member) = GetText(b, field.offset, field.width);
        }
    }
    return r;
}

bool HoldsNonFiniteNumber(std::string_view content) {
    if (content.size() < kRecordLength) {
        return false;
    }
    RecordBytes bytes{};
    std::memcpy(bytes.data(), content.data(), kRecordLength);
    for (const RecordField& field : kRecordFields) {
        if (!std::holds_alternative<TextMember>(field.member) &&
            !std::isfinite(GetSingle(bytes, field.offset))) {
            return true;
        }
    }
    return false;
}

void FreshTaxRecord(TaxRecord& record) {
    record = TaxRecord{};
    record.OfficeArea = 10;
    record.HomeArea = 100;
    record.InServiceDate = "000000";
}

bool IsDosFileName(std::string_view name) {
    if (name.empty() || name.size() > 8) {
        return false;
    }
    for (char c : name) {
        auto code = static_cast<unsigned char>(c);
        if (code <= ' ' || code == 127 ||
            std::string_view("\".*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string DataFilePrefix(const std::string& dataPath) {
    std::string prefix = platform::HostPath(dataPath);
    if (!prefix.empty() && prefix.back() != '/' && platform::IsFolder(prefix)) {
        prefix += '/';
    }
    return prefix;
}

std::string DataFileName(const std::string& dataPath, const std::string& fileName) {
    if (!IsDosFileName(fileName)) {
        throw RunTimeError(platform::errors::BadFileName);
    }
    return platform::CaseBlindName(DataFilePrefix(dataPath) + fileName + ".QOV");
}

TaxFile TaxFile::OpenTaxFile(std::string path) {
    if (path.empty()) {
        throw RunTimeError(platform::errors::BadFileName);
    }
    return TaxFile(std::move(path));
}

TaxRecord TaxRecordFromFileBytes(std::string_view content) {
    return UnpackTaxRecord(RecordBytesOfFile(content));
}

RecordBytes RecordBytesOfFile(std::string_view content) {
    if (content.size() > kMostDataFileBytes) {
        throw RunTimeError(platform::errors::BadFileName);
    }
    // A file too short for record 1 is damaged or not ours: reading it stops
    // as reading past the end of a file does, and the file is left alone.
    if (content.size() < kRecordLength) {
        throw RunTimeError(platform::errors::InputPastEnd);
    }
    RecordBytes bytes{};
    std::memcpy(bytes.data(), content.data(), kRecordLength);
    return bytes;
}

float StoredSingle(const RecordBytes& bytes, AmountMember member) {
    return GetSingle(bytes, RecordFieldOf(member).offset);
}

float StoredSingle(const RecordBytes& bytes, ChoiceMember member) {
    return GetSingle(bytes, RecordFieldOf(member).offset);
}

void TaxFile::ReadTaxRecord(TaxRecord& record) const {
    record = UnpackTaxRecord(ReadRecordBytes());
}

RecordBytes TaxFile::ReadRecordBytes() const {
    return RecordBytesOfFile(platform::ReadRegularFile(path_, kMostDataFileBytes));
}

namespace {

std::string RecordText(const TaxRecord& record) {
    RecordBytes bytes = PackTaxRecord(record);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

platform::FileLock TaxFile::HoldForEditing() const {
    return platform::FileLock::Take(path_);
}

void TaxFile::WriteTaxRecord(const TaxRecord& record, platform::FileLock* held) const {
    std::string content = RecordText(record);
    if (held == nullptr && !platform::NameExists(path_)) {
        platform::CreateNewFile(path_, content, 0600);
        return;
    }
    std::optional<platform::FileLock> forTheSave;
    if (held == nullptr) {
        held = &forTheSave.emplace(HoldForEditing());
    }
    // Anything a longer file holds after record 1 is kept as it was; a file
    // that cannot be read is not saved over, since its tail would be lost.
    std::string old = platform::ReadRegularFile(path_, kMostDataFileBytes);
    if (old.size() > kRecordLength) {
        content.append(old, kRecordLength, std::string::npos);
    }
    platform::ReplaceFile(path_, content, 0600, held);
}

void TaxFile::WriteNewTaxRecord(const TaxRecord& record) const {
    platform::CreateNewFile(path_, RecordText(record), 0600);
}

} // namespace larkspan::record
