#include "platform/printers/cups_printer.h"

#include "platform/errors/runtime_error.h"
#include "platform/printers/shared_library.h"
#include "platform/printers/sigpipe_guard.h"

#include <cups/cups.h>
#include <exception>
#include <string_view>

namespace larkspan::platform {

namespace {

// The part of libcups the ports use, bound when the library is first needed.
// The types come from libcups's own header, so a binding cannot disagree
// with the function it names.
struct Cups {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&httpFlushWrite) flushWrite = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
};

Cups LoadCups() {
    Cups cups;
    void* library = OpenSharedLibrary({"libcups.so.2"});
    if (library == nullptr) {
        return cups;
    }
    const bool complete =
        Bind(library, "cupsGetNamedDest", cups.getNamedDest) &&
        Bind(library, "cupsFreeDests", cups.freeDests) &&
        Bind(library, "cupsGetOption", cups.getOption) &&
        Bind(library, "cupsAddOption", cups.addOption) &&
        Bind(library, "cupsFreeOptions", cups.freeOptions) &&
        Bind(library, "cupsServer", cups.server) && Bind(library, "ippPort", cups.port) &&
        Bind(library, "cupsEncryption", cups.encryption) &&
        Bind(library, "httpConnect2", cups.connect) && Bind(library, "httpClose", cups.close) &&
        Bind(library, "httpFlushWrite", cups.flushWrite) &&
        Bind(library, "cupsCreateJob", cups.createJob) &&
        Bind(library, "cupsStartDocument", cups.startDocument) &&
        Bind(library, "cupsWriteRequestData", cups.writeRequestData) &&
        Bind(library, "cupsFinishDocument", cups.finishDocument) &&
        Bind(library, "cupsCancelJob2", cups.cancelJob);
    if (!complete) {
        dlclose(library);
        return Cups{};
    }
    return cups; // stays loaded for the rest of the run
}

// libcups, or nullptr when it is not installed.
const Cups* Library() {
    static const Cups cups = LoadCups();
    return cups.getNamedDest != nullptr ? &cups : nullptr;
}

// A connection of our own to the scheduler libcups is set up for (its
// client.conf, CUPS_SERVER, else the local one), or nullptr.
http_t* Connect(const Cups& cups) {
    constexpr int kWaitMilliseconds = 30000;
    return cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                        kWaitMilliseconds, nullptr);
}

const char* NameOrDefault(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

// One destination as the print system describes it now.
class Destination {
public:
    // libcups reports a scheduler it cannot reach as a destination it does
    // not know, so the scheduler is reached first.
    Destination(const Cups& cups, const std::string& name) : cups_(cups) {
        const SigpipeHeldBack held;
        http_t* http = Connect(cups_);
        if (http == nullptr) {
            return;
        }
        dest_ = cups_.getNamedDest(http, NameOrDefault(name), nullptr);
        unknown_ = dest_ == nullptr;
        cups_.close(http);
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    ~Destination() {
        if (dest_ != nullptr) {
            cups_.freeDests(1, dest_);
        }
    }

    [[nodiscard]] DestinationState State() const {
        if (dest_ == nullptr) {
            return unknown_ ? DestinationState::Unknown : DestinationState::Unreachable;
        }
        if (Stopped() || Option("printer-is-accepting-jobs") == "false") {
            return DestinationState::NotReady;
        }
        return DestinationState::Ready;
    }
    [[nodiscard]] bool Stopped() const {
        return dest_ != nullptr && Option("printer-state") == "5"; // IPP's "stopped"
    }
    // cupsd describes a queue without a driver this way; it prints what it
    // is sent exactly as sent.
    [[nodiscard]] bool Raw() const {
        return Option("printer-make-and-model") == "Local Raw Printer";
    }
    [[nodiscard]] std::string Name() const { return dest_ != nullptr ? dest_->name : ""; }

private:
    [[nodiscard]] std::string_view Option(const char* name) const {
        const char* value = cups_.getOption(name, dest_->num_options, dest_->options);
        return value != nullptr ? value : "";
    }

    const Cups& cups_;
    cups_dest_t* dest_ = nullptr;
    bool unknown_ = false;
};

[[noreturn]] void Unavailable() {
    throw RunTimeError(errors::DeviceUnavailable);
}

// One print run as one print job. The job has a connection of its own, so
// that a document cut off halfway can be dropped by closing it, and the job
// then cancelled over the default connection.
class CupsChannel final : public PrinterChannel {
public:
    CupsChannel(const Cups& cups, std::string destination, bool raw)
        : cups_(cups), destination_(std::move(destination)), raw_(raw),
          exceptionsAtOpen_(std::uncaught_exceptions()) {}
    CupsChannel(const CupsChannel&) = delete;
    CupsChannel& operator=(const CupsChannel&) = delete;
    ~CupsChannel() override {
        if (closed_) {
            return;
        }
        if (std::uncaught_exceptions() > exceptionsAtOpen_) {
            Drop();
            return;
        }
        try {
            Close();
        } catch (const RunTimeError&) {
            Drop(); // nobody is left to tell; at least leave no stuck job
        }
    }

    void Name(const PrintRunName& run) override {
        title_ = run.fileName.empty() ? run.report : run.fileName + " " + run.report;
        title_ = "Larkspan 1990: " + title_;
    }

    void Write(std::string_view bytes) override {
        if (closed_) {
            Unavailable();
        }
        if (bytes.empty()) {
            return;
        }
        if (http_ == nullptr) {
            Begin();
        }
        // Sent on at once rather than gathered in libcups's buffer, so that a
        // print system gone away is noticed while the run prints.
        const SigpipeHeldBack held;
        if (cups_.writeRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE ||
            cups_.flushWrite(http_) < 0) {
            Fail();
        }
    }

    void Close() override {
        if (closed_) {
            return;
        }
        closed_ = true;
        if (http_ == nullptr) {
            return; // nothing printed, no job
        }
        const SigpipeHeldBack held;
        const ipp_status_t status = cups_.finishDocument(http_, destination_.c_str());
        cups_.close(http_);
        http_ = nullptr;
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            CancelJob();
            Unavailable();
        }
        // A queue stopped meanwhile keeps the job until it is started again.
        delivered_ = {.where = "job " + std::to_string(job_) + " on " + destination_,
                      .waits = Destination(cups_, destination_).Stopped()};
        job_ = 0; // the print system's now
    }

    [[nodiscard]] Delivery Delivered() const override { return delivered_; }

private:
    void Begin() {
        const SigpipeHeldBack held;
        http_ = Connect(cups_);
        if (http_ == nullptr) {
            closed_ = true;
            Unavailable();
        }
        cups_option_t* options = nullptr;
        int count = 0;
        if (!raw_) {
            // The 1990 page: 80 columns at 10 per inch, 66 lines at 6 per
            // inch down the whole sheet, a quarter inch in from each side.
            count = cups_.addOption("cpi", "10", count, &options);
            count = cups_.addOption("lpi", "6", count, &options);
            count = cups_.addOption("page-top", "0", count, &options);
            count = cups_.addOption("page-bottom", "0", count, &options);
            count = cups_.addOption("page-left", "18", count, &options);
            count = cups_.addOption("page-right", "18", count, &options);
            count = cups_.addOption("wrap", "false", count, &options);
        }
        const std::string title = title_.empty() ? "Larkspan 1990" : title_;
        job_ = cups_.createJob(http_, destination_.c_str(), title.c_str(), count, options);
        cups_.freeOptions(count, options);
        if (job_ == 0) {
            Fail();
        }
        const char* format = raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
        if (cups_.startDocument(http_, destination_.c_str(), job_, title.c_str(), format, 1) !=
            HTTP_STATUS_CONTINUE) {
            Fail();
        }
    }

    // After the job began, any failure ends the run: the job is dropped and
    // the program reports the printer as not available.
    [[noreturn]] void Fail() {
        Drop();
        Unavailable();
    }

    void Drop() noexcept {
        closed_ = true;
        if (http_ != nullptr) {
            const SigpipeHeldBack held;
            cups_.close(http_);
            http_ = nullptr;
        }
        CancelJob();
    }

    void CancelJob() noexcept {
        if (job_ != 0) {
            const SigpipeHeldBack held;
            cups_.cancelJob(CUPS_HTTP_DEFAULT, destination_.c_str(), job_, 0);
            job_ = 0;
        }
    }

    const Cups& cups_;
    std::string destination_;
    bool raw_;
    int exceptionsAtOpen_;
    std::string title_;
    http_t* http_ = nullptr;
    int job_ = 0;
    bool closed_ = false;
    Delivery delivered_;
};

} // namespace

DestinationState CupsDestinationState(const std::string& name) {
    const Cups* cups = Library();
    if (cups == nullptr) {
        return DestinationState::Unreachable;
    }
    return Destination(*cups, name).State();
}

std::unique_ptr<PrinterChannel> OpenCupsPrinter(const std::string& name) {
    const Cups* cups = Library();
    if (cups == nullptr) {
        Unavailable();
    }
    const Destination destination(*cups, name);
    if (destination.State() != DestinationState::Ready) {
        Unavailable();
    }
    return std::make_unique<CupsChannel>(*cups, destination.Name(), destination.Raw());
}

} // namespace larkspan::platform
