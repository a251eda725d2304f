// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/printers/paper.h"
#include "platform/printers/pdf_printout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspan::testing {

// A page of text: its lines from line 1 to the last that holds anything,
// blanks at their ends left off.
using PageText = std::vector<std::string>;

// A PDF of ASCII text read back by poppler: each page set out again from
// where pdftotext finds its words (-bbox), each word at the column and line
// of the 10-pitch, 6-lines-per-inch grid of the 80 x 66 page in the middle
// of `paper` where it begins. (pdftotext -layout, which guesses the lines'
// spacing, drops a blank line now and then.)
std::vector<PageText> PdfPageTexts(const std::string& pdf, platform::Paper paper);

// What pdfinfo tells of the PDF ("Pages:", "Page size:").
std::string PdfInfo(const std::string& pdf);

// Sheets as laid out, in the form PdfPageTexts gives.
std::vector<PageText> SheetTexts(const std::vector<platform::PrintedSheet>& sheets);

// The pages are the same; a failure names the first line that differs.
::testing::AssertionResult SamePages(const std::vector<PageText>& actual,
                                     const std::vector<PageText>& expected);

} // namespace larkspan::testing
