#include "record/tax_file.h"

#include "platform/files.h"
#include "platform/runtime_error.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Field order and offsets of the record.
struct Layout {
    static constexpr std::size_t OfficeArea = 0;
    static constexpr std::size_t HomeArea = 4;
    static constexpr std::size_t InServiceDate = 8;
    static constexpr std::size_t MortgageInterest = 14;
    static constexpr std::size_t PropertyTax = 18;
    static constexpr std::size_t Insurance = 22;
    static constexpr std::size_t GasUtilities = 26;
    static constexpr std::size_t ElectricUtilities = 30;
    static constexpr std::size_t OtherUtilities = 34;
    static constexpr std::size_t Maintenance = 38;
    static constexpr std::size_t BusinessExpenses = 42;
    static constexpr std::size_t GrossProfit = 46;
    static constexpr std::size_t CostBasis = 50;
    static constexpr std::size_t WeeksPerYear = 54;
    static constexpr std::size_t HoursPerWeek = 58;
    static constexpr std::size_t Rent = 62;
    static constexpr std::size_t CasualtyLosses = 66;
    static constexpr std::size_t IndirectCarryForward = 70;
    static constexpr std::size_t DepreciationCarryForward = 74;
    static constexpr std::size_t LastName = 78;
    static constexpr std::size_t MiddleInitial = 98;
    static constexpr std::size_t FirstName = 99;
    static constexpr std::size_t Ssn = 114;
    static constexpr std::size_t StraightLine = 123;
    static constexpr std::size_t DaycareProvider = 127;
    static constexpr std::size_t Form2106Filer = 131;
    static constexpr std::size_t LifePeriod = 135;
    static constexpr std::size_t NoDepreciation = 139;
};
static_assert(Layout::NoDepreciation + 4 == kRecordLength);

} // namespace

RecordBytes PackTaxRecord(const TaxRecord& r) {
    RecordBytes b{};
    PutSingle(b, Layout::OfficeArea, r.OfficeArea);
    PutSingle(b, Layout::HomeArea, r.HomeArea);
    PutText(b, Layout::InServiceDate, 6, r.InServiceDate);
    PutSingle(b, Layout::MortgageInterest, r.MortgageInterest);
    PutSingle(b, Layout::PropertyTax, r.PropertyTax);
    PutSingle(b, Layout::Insurance, r.Insurance);
    PutSingle(b, Layout::GasUtilities, r.GasUtilities);
    PutSingle(b, Layout::ElectricUtilities, r.ElectricUtilities);
    PutSingle(b, Layout::OtherUtilities, r.OtherUtilities);
    PutSingle(b, Layout::Maintenance, r.Maintenance);
    PutSingle(b, Layout::BusinessExpenses, r.BusinessExpenses);
    PutSingle(b, Layout::GrossProfit, r.GrossProfit);
    PutSingle(b, Layout::CostBasis, r.CostBasis);
    PutSingle(b, Layout::WeeksPerYear, r.WeeksPerYear);
    PutSingle(b, Layout::HoursPerWeek, r.HoursPerWeek);
    PutSingle(b, Layout::Rent, r.Rent);
    PutSingle(b, Layout::CasualtyLosses, r.CasualtyLosses);
    PutSingle(b, Layout::IndirectCarryForward, r.IndirectCarryForward);
    PutSingle(b, Layout::DepreciationCarryForward, r.DepreciationCarryForward);
    PutText(b, Layout::LastName, 20, r.LastName);
    PutText(b, Layout::MiddleInitial, 1, r.MiddleInitial);
    PutText(b, Layout::FirstName, 15, r.FirstName);
    PutText(b, Layout::Ssn, 9, r.Ssn);
    PutSingle(b, Layout::StraightLine, r.StraightLine);
    PutSingle(b, Layout::DaycareProvider, r.DaycareProvider);
    PutSingle(b, Layout::Form2106Filer, r.Form2106Filer);
    PutSingle(b, Layout::LifePeriod, r.LifePeriod);
    PutSingle(b, Layout::NoDepreciation, r.NoDepreciation);
    return b;
}

TaxRecord UnpackTaxRecord(const RecordBytes& b) {
    TaxRecord r;
    r.OfficeArea = GetAmount(b, Layout::OfficeArea);
    r.HomeArea = GetAmount(b, Layout::HomeArea);
    r.InServiceDate = GetText(b, Layout::InServiceDate, 6);
    r.MortgageInterest = GetAmount(b, Layout::MortgageInterest);
    r.PropertyTax = GetAmount(b, Layout::PropertyTax);
    r.Insurance = GetAmount(b, Layout::Insurance);
    r.GasUtilities = GetAmount(b, Layout::GasUtilities);
    r.ElectricUtilities = GetAmount(b, Layout::ElectricUtilities);
    r.OtherUtilities = GetAmount(b, Layout::OtherUtilities);
    r.Maintenance = GetAmount(b, Layout::Maintenance);
    r.BusinessExpenses = GetAmount(b, Layout::BusinessExpenses);
    r.GrossProfit = GetAmount(b, Layout::GrossProfit);
    r.CostBasis = GetAmount(b, Layout::CostBasis);
    r.WeeksPerYear = GetAmount(b, Layout::WeeksPerYear);
    r.HoursPerWeek = GetAmount(b, Layout::HoursPerWeek);
    r.Rent = GetAmount(b, Layout::Rent);
    r.CasualtyLosses = GetAmount(b, Layout::CasualtyLosses);
    r.IndirectCarryForward = GetAmount(b, Layout::IndirectCarryForward);
    r.DepreciationCarryForward = GetAmount(b, Layout::DepreciationCarryForward);
    r.LastName = GetText(b, Layout::LastName, 20);
    r.MiddleInitial = GetText(b, Layout::MiddleInitial, 1);
    r.FirstName = GetText(b, Layout::FirstName, 15);
    r.Ssn = GetText(b, Layout::Ssn, 9);
    r.StraightLine = GetInteger(b, Layout::StraightLine);
    r.DaycareProvider = GetInteger(b, Layout::DaycareProvider);
    r.Form2106Filer = GetInteger(b, Layout::Form2106Filer);
    r.LifePeriod = GetInteger(b, Layout::LifePeriod);
    r.NoDepreciation = GetInteger(b, Layout::NoDepreciation);
    return r;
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

std::string DataFileName(const std::string& dataPath, const std::string& fileName) {
    if (!IsDosFileName(fileName)) {
        throw RunTimeError(platform::errors::BadFileName);
    }
    return platform::HostPath(dataPath + fileName + ".QOV");
}

TaxFile TaxFile::OpenTaxFile(std::string path) {
    if (path.empty()) {
        throw RunTimeError(platform::errors::BadFileName);
    }
    return TaxFile(std::move(path));
}

void TaxFile::ReadTaxRecord(TaxRecord& record) const {
    std::string content = platform::ReadWholeFile(path_);
    // A file too short for record 1 is damaged or not ours: reading it stops
    // as reading past the end of a file does, and the file is left alone.
    if (content.size() < kRecordLength) {
        throw RunTimeError(platform::errors::InputPastEnd);
    }
    RecordBytes bytes{};
    std::memcpy(bytes.data(), content.data(), kRecordLength);
    record = UnpackTaxRecord(bytes);
}

void TaxFile::WriteTaxRecord(const TaxRecord& record) const {
    RecordBytes bytes = PackTaxRecord(record);
    std::string content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Anything a longer file holds after record 1 is kept as it was.
    if (platform::FileReadable(path_)) {
        std::string old = platform::ReadWholeFile(path_);
        if (old.size() > kRecordLength) {
            content.append(old, kRecordLength, std::string::npos);
        }
    }
    platform::ReplaceFile(path_, content, 0600);
}

} // namespace larkspan::record
