// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/pdf_printout.h"

#include "platform/console/cp437.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/printers/shared_library.h"

#include <chrono>
#include <exception>
#include <hpdf.h>

namespace larkspan::platform {

namespace {

// The page in points: 12-point lines (6 per inch), 12-point Courier (10
// characters per inch, each 7.2 points wide), 80 columns by 66 lines.
constexpr double kLineHeight = 12;
constexpr double kFontSize = 12;
constexpr double kColumnWidth = 7.2;
// 7.2 times 80 is 576 points, 8 inches, so Letter and Legal, both 612 wide, keep 18 points free on
// each side.
constexpr double kPageWidth = kColumnWidth * kSheetColumns;
// 12 times 66 is 792 points, the full height of Letter, so only Legal and A4 have room above and
// below the page.
constexpr double kPageHeight = kLineHeight * kSheetLines;
// Courier's letters stand 3 points above the bottom of their line.
constexpr double kBaselineAboveLineBottom = 3;

// The part of libharu the printouts use, bound when the first PDF is made.
struct Haru {
    // decltype takes each type from hpdf.h without calling or linking the function, so a pointer
    // cannot drift from the header's declaration. `new_` also serves as the mark that the whole
    // set was bound.
    decltype(&HPDF_New) new_ = nullptr;
    decltype(&HPDF_Free) free = nullptr;
    decltype(&HPDF_SetCompressionMode) setCompressionMode = nullptr;
    decltype(&HPDF_SetInfoAttr) setInfoAttr = nullptr;
    decltype(&HPDF_GetFont) getFont = nullptr;
    decltype(&HPDF_AddPage) addPage = nullptr;
    decltype(&HPDF_Page_SetWidth) pageSetWidth = nullptr;
    decltype(&HPDF_Page_SetHeight) pageSetHeight = nullptr;
    decltype(&HPDF_Page_BeginText) pageBeginText = nullptr;
    decltype(&HPDF_Page_SetFontAndSize) pageSetFontAndSize = nullptr;
    decltype(&HPDF_Page_TextOut) pageTextOut = nullptr;
    decltype(&HPDF_Page_EndText) pageEndText = nullptr;
    decltype(&HPDF_SaveToStream) saveToStream = nullptr;
    decltype(&HPDF_GetStreamSize) getStreamSize = nullptr;
    decltype(&HPDF_ReadFromStream) readFromStream = nullptr;
    decltype(&HPDF_ResetError) resetError = nullptr;
};

Haru LoadHaru() {
    Haru haru;
    // The soname of the libharu whose header the program was built with:
    // another version's library may differ in its interface.
    void* library = OpenSharedLibrary({"libhpdf-" HPDF_VERSION_TEXT ".so"});
    if (library == nullptr) {
        return haru;
    }
    const bool complete = Bind(library, "HPDF_New", haru.new_) &&
                          Bind(library, "HPDF_Free", haru.free) &&
                          Bind(library, "HPDF_SetCompressionMode", haru.setCompressionMode) &&
                          Bind(library, "HPDF_SetInfoAttr", haru.setInfoAttr) &&
                          Bind(library, "HPDF_GetFont", haru.getFont) &&
                          Bind(library, "HPDF_AddPage", haru.addPage) &&
                          Bind(library, "HPDF_Page_SetWidth", haru.pageSetWidth) &&
                          Bind(library, "HPDF_Page_SetHeight", haru.pageSetHeight) &&
                          Bind(library, "HPDF_Page_BeginText", haru.pageBeginText) &&
                          Bind(library, "HPDF_Page_SetFontAndSize", haru.pageSetFontAndSize) &&
                          Bind(library, "HPDF_Page_TextOut", haru.pageTextOut) &&
                          Bind(library, "HPDF_Page_EndText", haru.pageEndText) &&
                          Bind(library, "HPDF_SaveToStream", haru.saveToStream) &&
                          Bind(library, "HPDF_GetStreamSize", haru.getStreamSize) &&
                          Bind(library, "HPDF_ReadFromStream", haru.readFromStream) &&
                          Bind(library, "HPDF_ResetError", haru.resetError);
    // A partly bound set is thrown away whole. HaruLibrary tests only `new_`, so a set with that
    // pointer filled and another null would pass as usable and crash at the first missing call.
    if (!complete) {
        dlclose(library);
        return Haru{};
    }
    return haru; // stays loaded for the rest of the run
}

// libharu, or nullptr when it is not installed.
const Haru* HaruLibrary() {
    // Loaded once, at the first call. A failed load is remembered too, so a libharu installed
    // during the run is not noticed until the next one.
    static const Haru haru = LoadHaru();
    return haru.new_ != nullptr ? &haru : nullptr;
}

// The character in the built-in Courier's WinAnsi encoding that shows the
// CP437 glyph: ASCII as it is, the Latin-1 letters and signs of CP437 by
// their code there; a glyph Courier does not have is "?".
char WinAnsi(unsigned char code) {
    if (code >= 0x20 && code < 0x7F) {
        return static_cast<char>(code);
    }
    const char32_t glyph = Cp437ToUnicode(code);
    // From U+00A0 to U+00FF the WinAnsi code equals the Unicode number: CP437 0x82 is U+00E9 and
    // becomes byte 0xE9. One byte in gives one byte out, which keeps the columns aligned.
    if (glyph >= 0xA0 && glyph <= 0xFF) {
        return static_cast<char>(glyph);
    }
    return '?';
}

// Plays the printer: a head position moves over the current sheet, and finished sheets are
// appended to `out`, which must outlive the builder. Lines and columns count from 0. The text
// stays in CP437 here; DrawSheet converts it.
class SheetBuilder {
public:
    explicit SheetBuilder(std::vector<PrintedSheet>& out) : out_(out) {}

    void Feed(unsigned char byte) {
        switch (byte) {
        case '\r':
            // Only the head moves. What stands on the line stays, so text after a bare CR is
            // printed over it.
            column_ = 0;
            break;
        case '\n':
            // The line feed after the 66th line takes line_ from 65 to 66 and ejects, so line_ is
            // below 66 whenever Print uses it. The column is kept, as a line feed does not return
            // the head.
            if (++line_ == kSheetLines) {
                Eject();
            }
            break;
        case '\f':
            Eject();
            break;
        case '\t':
            // From column 3 the head goes to 8; from column 8, already a stop, it goes on to 16.
            column_ = (column_ / 8 + 1) * 8;
            break;
        case '\b':
            column_ = column_ > 0 ? column_ - 1 : 0;
            break;
        default:
            // Bytes from 0x80 up are CP437 glyphs and print. Control bytes that end here do not
            // move the head.
            if (byte >= 0x20 && byte != 0x7F) {
                Print(byte);
            }
            break;
        }
    }

    // The sheet still in the printer comes out only when it has print on it.
    void Finish() {
        if (printedOn_) {
            Eject();
        }
    }

private:
    void Print(unsigned char byte) {
        // A blank only moves the head. It neither erases a character printed there before, nor
        // lengthens the line, nor makes the sheet count as printed on: "AB", CR, blank, "C" leaves
        // "AC".
        if (column_ < kSheetColumns && byte != ' ') {
            if (sheet_.size() <= static_cast<std::size_t>(line_)) {
                sheet_.resize(static_cast<std::size_t>(line_) + 1);
            }
            std::string& text = sheet_[static_cast<std::size_t>(line_)];
            if (text.size() <= static_cast<std::size_t>(column_)) {
                // Columns the head skipped are filled with blanks: a first character at column 5
                // makes the line five blanks and that character.
                text.resize(static_cast<std::size_t>(column_) + 1, ' ');
            }
            text[static_cast<std::size_t>(column_)] = static_cast<char>(byte);
            printedOn_ = true;
        }
        // The head moves on even past column 80, so that a backspace from there steps back through
        // the columns that fell off.
        ++column_;
    }

    void Eject() {
        // A sheet with nothing on it goes out as an empty list and still becomes a blank page. The
        // moved-from sheet is cleared because a move leaves its content unspecified.
        out_.push_back(std::move(sheet_));
        sheet_.clear();
        line_ = 0;
        printedOn_ = false;
    }

    std::vector<PrintedSheet>& out_;
    PrintedSheet sheet_;
    int line_ = 0;
    int column_ = 0;
    bool printedOn_ = false;
};

// One libharu document; the library reports trouble to a handler, which
// notes the first error for the caller to raise.
class HaruDocument {
public:
    explicit HaruDocument(const Haru& haru)
        : haru_(haru), pdf_(haru.new_(&HaruDocument::OnError, this)) {
        if (pdf_ == nullptr) {
            throw RunTimeError(errors::OutOfMemory);
        }
    }
    // The library holds this object's address as the handler's data, and the destructor frees the
    // document, so a copy would report to the wrong object and free the document twice.
    HaruDocument(const HaruDocument&) = delete;
    HaruDocument& operator=(const HaruDocument&) = delete;
    ~HaruDocument() { haru_.free(pdf_); }

    [[nodiscard]] HPDF_Doc Get() const { return pdf_; }

    // Raises the library's first error, if there was one.
    void Check() const {
        if (error_ == HPDF_FAILD_TO_ALLOC_MEM) {
            throw RunTimeError(errors::OutOfMemory);
        }
        if (error_ != HPDF_OK) {
            throw RunTimeError(errors::InternalError);
        }
    }

private:
    // Later errors are often only consequences of the first, so they do not replace it. Nothing is
    // thrown from here, since an exception must not pass through the library's C frames; Check
    // raises it afterwards.
    static void OnError(HPDF_STATUS error, HPDF_STATUS /*detail*/, void* self) {
        auto* document = static_cast<HaruDocument*>(self);
        if (document->error_ == HPDF_OK) {
            document->error_ = error;
        }
    }

    const Haru& haru_;
    HPDF_Doc pdf_;
    HPDF_STATUS error_ = HPDF_OK;
};

// Results of the calls are not looked at: a failure reaches the document's handler, and RenderPdf
// calls Check after each sheet.
void DrawSheet(const Haru& haru, HPDF_Doc pdf, HPDF_Font courier, const PrintedSheet& sheet,
               PaperSize paper) {
    HPDF_Page page = haru.addPage(pdf);
    if (page == nullptr) {
        return; // the document holds the error
    }
    haru.pageSetWidth(page, static_cast<HPDF_REAL>(paper.width));
    haru.pageSetHeight(page, static_cast<HPDF_REAL>(paper.height));
    // The page in the middle of the sheet.
    const double left = (paper.width - kPageWidth) / 2;
    // PDF measures upwards from the bottom edge. On Legal the top of the page is 1008 - (1008 -
    // 792) / 2 = 900 points.
    const double top = paper.height - (paper.height - kPageHeight) / 2;
    haru.pageBeginText(page);
    haru.pageSetFontAndSize(page, courier, kFontSize);
    for (std::size_t line = 0; line < sheet.size(); ++line) {
        if (sheet[line].empty()) {
            continue;
        }
        // WinAnsi returns nothing below 0x20, so the text holds no zero byte and c_str() passes
        // the line in full.
        std::string text;
        text.reserve(sheet[line].size());
        for (char c : sheet[line]) {
            text.push_back(WinAnsi(static_cast<unsigned char>(c)));
        }
        // On Letter the first line stands at 792 - 12 + 3 = 783 points and the 66th at 792 - 792 +
        // 3 = 3. The place comes from the line's number, so skipped empty lines leave their gap.
        const double baseline =
            top - kLineHeight * static_cast<double>(line + 1) + kBaselineAboveLineBottom;
        haru.pageTextOut(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(baseline),
                         text.c_str());
    }
    haru.pageEndText(page);
}

std::string Timestamp(const std::tm& when) {
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &when);
    return text;
}

// Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores. No "/" or "." gets
// through, which keeps the result a single name inside the folder.
std::string SafeNamePart(std::string_view text) {
    std::string safe;
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe.push_back(plain ? c : '_');
    }
    return safe;
}

// Collects a print run and makes it a PDF file when the run ends.
class PdfChannel final : public PrinterChannel {
public:
    // The number of exceptions in flight is noted at the start, so the destructor reacts only to
    // one raised since, even when the channel is made during another's unwinding.
    PdfChannel(std::string folder, Paper paper)
        : folder_(std::move(folder)), paper_(paper), exceptionsAtOpen_(std::uncaught_exceptions()) {
    }
    PdfChannel(const PdfChannel&) = delete;
    PdfChannel& operator=(const PdfChannel&) = delete;
    ~PdfChannel() override {
        // A run abandoned by an error leaves no PDF of what it got to.
        if (closed_ || std::uncaught_exceptions() > exceptionsAtOpen_) {
            return;
        }
        try {
            Close();
        } catch (const RunTimeError&) {
            // Nothing half-written is left, and nobody is left to tell.
        }
    }

    void Name(const PrintRunName& run) override { run_ = run; }

    void Write(std::string_view bytes) override {
        if (closed_) {
            throw RunTimeError(errors::DeviceUnavailable);
        }
        bytes_.append(bytes);
    }

    void Close() override {
        if (closed_) {
            return;
        }
        // Set before the work, so that after a failed Close the destructor does not try the same
        // run again.
        closed_ = true;
        if (bytes_.empty()) {
            return; // nothing printed, no file
        }
        const std::time_t now =
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        localtime_r(&now, &local);
        const std::string title = run_.fileName.empty()
                                      ? "Larkspan 1990: " + run_.report
                                      : "Larkspan 1990: " + run_.fileName + " " + run_.report;
        // The PDF is complete in memory before a file is created, so a failure in rendering leaves
        // no file. `delivered_` is set only once the file is written.
        const std::string pdf = RenderPdf(LayOutSheets(bytes_), title, paper_);
        delivered_ = WriteNewFile(folder_, PdfFileName(run_, local), pdf);
    }

    [[nodiscard]] Delivery Delivered() const override { return {.where = delivered_}; }

private:
    std::string folder_;
    Paper paper_;
    int exceptionsAtOpen_;
    PrintRunName run_;
    std::string bytes_;
    bool closed_ = false;
    std::string delivered_;
};

} // namespace

bool PdfLibraryAvailable() {
    return HaruLibrary() != nullptr;
}

std::vector<PrintedSheet> LayOutSheets(std::string_view printerBytes) {
    std::vector<PrintedSheet> sheets;
    SheetBuilder builder(sheets);
    for (char byte : printerBytes) {
        builder.Feed(static_cast<unsigned char>(byte));
    }
    builder.Finish();
    return sheets;
}

std::string RenderPdf(const std::vector<PrintedSheet>& sheets, const std::string& title,
                      Paper paper) {
    const Haru* library = HaruLibrary();
    if (library == nullptr) {
        throw RunTimeError(errors::DeviceUnavailable);
    }
    const Haru& haru = *library;
    HaruDocument document(haru);
    HPDF_Doc pdf = document.Get();
    haru.setCompressionMode(pdf, HPDF_COMP_ALL);
    haru.setInfoAttr(pdf, HPDF_INFO_CREATOR, "Larkspan 1990");
    haru.setInfoAttr(pdf, HPDF_INFO_TITLE, title.c_str());
    HPDF_Font courier = haru.getFont(pdf, "Courier", "WinAnsiEncoding");
    // Covers the set-up calls above, including a font that could not be had, before any page uses
    // it.
    document.Check();
    for (const PrintedSheet& sheet : sheets) {
        DrawSheet(haru, pdf, courier, sheet, SizeOf(paper));
        document.Check();
    }
    haru.saveToStream(pdf);
    document.Check();
    std::string bytes(haru.getStreamSize(pdf), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // `size` goes in as the room left and comes back as the number of bytes read.
        auto size = static_cast<HPDF_UINT32>(bytes.size() - done);
        // The stream reports its end with a status that is no failure.
        const HPDF_STATUS status =
            haru.readFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data() + done), &size);
        done += size;
        // A read that brings nothing ends the loop, which would otherwise never finish; the count
        // below then tells a short read from a full one.
        if (size == 0 || (status != HPDF_OK && status != HPDF_STREAM_EOF)) {
            break;
        }
    }
    haru.resetError(pdf);
    if (done != bytes.size()) {
        throw RunTimeError(errors::InternalError);
    }
    return bytes;
}

std::string PdfFileName(const PrintRunName& run, const std::tm& localTime) {
    const std::string who = run.fileName.empty() ? "LARKSPAN" : SafeNamePart(run.fileName);
    const std::string what = run.report.empty() ? "print" : SafeNamePart(run.report);
    return who + "-1990-" + what + "-" + Timestamp(localTime) + ".pdf";
}

std::string WriteNewFile(const std::string& folder, const std::string& name,
                         std::string_view bytes) {
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    // ".pdf" is split off so that the number goes before it: "a.pdf" becomes "a-2.pdf" at the
    // second attempt. A name without that ending gets the number at its end.
    const std::string stem =
        name.size() > 4 && name.ends_with(".pdf") ? name.substr(0, name.size() - 4) : name;
    const std::string extension = name.substr(stem.size());
    constexpr int kMostTries = 1000;
    for (int attempt = 1;; ++attempt) {
        std::string path = prefix + stem;
        if (attempt > 1) {
            path += "-" + std::to_string(attempt);
        }
        path += extension;
        try {
            // Creating the file is itself the test for a free name. Looking first would leave a
            // gap in which another program could take it.
            CreateNewFile(path, bytes, 0600);
            return path;
        } catch (const RunTimeError& error) {
            // A name taken is refused as a path error: the next name, then.
            if (error.Code() != errors::PathFileAccess || attempt == kMostTries ||
                !NameExists(path)) {
                throw;
            }
        }
    }
}

// Neither the folder nor libharu is tried here: trouble with either shows when Close makes the
// file.
std::unique_ptr<PrinterChannel> OpenPdfPrinter(const std::string& folder, Paper paper) {
    return std::make_unique<PdfChannel>(folder, paper);
}

} // namespace larkspan::platform
