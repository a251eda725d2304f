// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"
#include "platform/printers/paper.h"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::platform {

// A print run on paper the way the 1990 printer laid it out: 80 columns at
// 10 characters per inch, 66 lines at 6 lines per inch, in the middle of a
// sheet of Letter, Legal or A4, a new sheet at each form feed and after the
// 66th line, in Courier, nothing reflowed. The PDF is made with libharu and its built-in Courier: a
// fixed-pitch font whose every glyph is 0.6 of its size wide, so at 12 points
// ten characters take exactly one inch, and no font file has to be found.

inline constexpr int kSheetColumns = 80;
inline constexpr int kSheetLines = 66;

// One sheet: its lines from the top (at most 66), each the characters
// printed on it from column 1 (at most 80), blanks at the end left off.
using PrintedSheet = std::vector<std::string>;

// The sheets that printer bytes make. CR returns to column 1, LF moves down
// a line, FF ejects the sheet, a tab moves to the next multiple of 8, other
// control bytes print nothing; characters past column 80 fall off the line.
// A sheet is ejected by a form feed or by the line feed after its 66th line,
// blank or not; the sheet in the printer at the end counts only when
// something is printed on it.
std::vector<PrintedSheet> LayOutSheets(std::string_view printerBytes);

// True when libharu is installed. It is opened when the first PDF is made.
bool PdfLibraryAvailable();

// The PDF of those sheets, one page of `paper` per sheet, the 80 x 66 page
// in its middle. `title` goes into the document's information. A failure of
// the PDF library: RunTimeError; no libharu at all: "Printer/Device Not
// Available" (68).
std::string RenderPdf(const std::vector<PrintedSheet>& sheets, const std::string& title,
                      Paper paper);

// The name of a run's PDF file: the taxpayer's file name, the tax year, the
// report and the time, e.g. "SMITH-1990-all-20261224-153012.pdf". Characters
// other than letters, digits, "-" and "_" become "_".
std::string PdfFileName(const PrintRunName& run, const std::tm& localTime);

// Writes `bytes` as a new file in `folder` named `name`, mode 0600, whole or
// not at all (CreateNewFile). An existing file is never replaced: the name
// then gets "-2", "-3"... before ".pdf". Returns the path written; a failure
// is a RunTimeError and leaves nothing behind.
std::string WriteNewFile(const std::string& folder, const std::string& name,
                         std::string_view bytes);

// A port whose print runs become PDF files of `paper` in `folder` (empty:
// the current directory). Close writes the file; Delivered is its path.
std::unique_ptr<PrinterChannel> OpenPdfPrinter(const std::string& folder, Paper paper);

} // namespace larkspan::platform
