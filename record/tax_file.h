// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/files/file_lock.h"
#include "record/record_fields.h"
#include "record/tax_record.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace larkspan::record {

// A data file holds record 1 only: 143 bytes, no header.
inline constexpr std::size_t kRecordLength = 143;
using RecordBytes = std::array<unsigned char, kRecordLength>;

// What a data file may hold after record 1 (bytes another program put
// there) and that a save keeps. A file longer than record 1 and this is no
// data file of ours: loading and saving it are refused with 64 and it is
// left alone, so that no load grows without bound and no save cuts a file.
inline constexpr std::size_t kMostKeptTail = std::size_t{64} * 1024;
inline constexpr std::size_t kMostDataFileBytes = kRecordLength + kMostKeptTail;

RecordBytes PackTaxRecord(const TaxRecord& record);
TaxRecord UnpackTaxRecord(const RecordBytes& bytes);

// The record that the bytes of a data file hold (the reading of a load, for
// bytes from anywhere): shorter than record 1 is 62 (input past end), longer
// than kMostDataFileBytes is 64.
TaxRecord TaxRecordFromFileBytes(std::string_view content);
// Record 1 of those bytes as it stands, with the same refusals.
RecordBytes RecordBytesOfFile(std::string_view content);

// The single that a field of record 1 holds, as the bytes have it: an
// integer field's before it is rounded, an amount's also when it is no number.
float StoredSingle(const RecordBytes& bytes, AmountMember member);
float StoredSingle(const RecordBytes& bytes, ChoiceMember member);

// True when one of the numbers of record 1 in these bytes (of a data file,
// at least a record long) is not a number or infinite: a damaged or foreign
// file, which a load reads as the record's fields say (an amount as 0).
bool HoldsNonFiniteNumber(std::string_view content);

// The record a newly created data file starts with.
void FreshTaxRecord(TaxRecord& record);

// True for a name DOS could hold as a file's base name: 1 to 8 characters,
// none of them a blank, a control character, "." or one of " * + , / : ; < =
// > ? [ \ ] |. Only such a name can ever become part of a data file's path,
// so a typed name never reaches outside the data directory.
bool IsDosFileName(std::string_view name);

// What DataPath puts in front of a data file's name, as this operating
// system spells paths: DataPath itself, nothing put between it and the
// name, but for a DataPath that names an existing folder without its
// final separator ("/srv/tax"), which is that folder ("/srv/tax/"), not a
// part of the file's name. A DataPath that names no folder is as given.
std::string DataFilePrefix(const std::string& dataPath);

// DataFilePrefix, the taxpayer's file name and ".QOV", nothing between
// them. As on DOS, the name is that
// of the existing file whatever the case of its letters (smith.qov for
// SMITH; of several that differ only in case the one in capitals, else the
// first in byte order); with none, it is as given, the capitals a new file
// is created with. A name that is not a DOS file name is the run-time error
// "Bad File Name" (64).
std::string DataFileName(const std::string& dataPath, const std::string& fileName);

// One data file, opened for one load or one save and closed when it goes out
// of scope. Loading and saving follow the program's calling pattern:
//   load: OpenTaxFile, ReadTaxRecord;   save: OpenTaxFile, WriteTaxRecord.
// Every failure is a RunTimeError; the record in memory (load) and the file
// on disk (save) are then left exactly as they were.
class TaxFile {
public:
    static TaxFile OpenTaxFile(std::string path);

    // Reads record 1 into `record`.
    void ReadTaxRecord(TaxRecord& record) const;
    // Reads record 1 as the file holds it.
    [[nodiscard]] RecordBytes ReadRecordBytes() const;
    // Holds the data file for one editor: until the lock goes away, another
    // program's hold or save of it is "in use" (70). Loading needs no hold.
    [[nodiscard]] platform::FileLock HoldForEditing() const;

    // Writes `record` as record 1, and changes nothing else about the file
    // (see platform::ReplaceFile): a failed save or a crash never leaves a
    // damaged or half-written file, and a file the user may not write is
    // refused (75). A new data file is readable by its owner only (it holds
    // a social security number). With `held` the save goes through that
    // hold (which holds the saved file afterwards); without, it takes one
    // for the moment of the save, so a file another program holds is "in
    // use" (70) and is left as it was.
    void WriteTaxRecord(const TaxRecord& record, platform::FileLock* held = nullptr) const;

    // Writes `record` as record 1 of a new file, with the same care; the file
    // is created only where nothing has its name (a name taken even by a link
    // that points nowhere is the run-time error 75), so it never replaces a
    // file, not even one that appeared since the name was looked up.
    void WriteNewTaxRecord(const TaxRecord& record) const;

    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    explicit TaxFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

} // namespace larkspan::record
