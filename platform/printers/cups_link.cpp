/*
 * Talks to the CUPS scheduler through a libcups loaded at run time, so the program also runs where
 * that library is absent. Load hands out the bound functions, and a Link carries one connection
 * whose waits end at a deadline or when the user gives up. Ask uses a Link to turn a printer name,
 * or none, into a Destination with its state, paper and rawness. Jobs that could not be cancelled
 * go through Strand into a list kept for the whole run, which CancelStranded works off on a later
 * Link. Exchange must come before each request on a Link, as it restarts the deadline.
 */
#include "platform/printers/internal/cups_link.h"

#include "platform/printers/shared_library.h"
#include "platform/printers/sigpipe_guard.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace larkspan::platform::cups {

namespace {

// All or nothing: the result holds each function named below, or it is an empty Library. Load
// depends on this when it tests a single pointer.
Library Bound() {
    Library cups;
    void* library = OpenSharedLibrary({"libcups.so.2"});
    if (library == nullptr) {
        return cups;
    }
    const bool complete =
        Bind(library, "cupsServer", cups.server) && Bind(library, "ippPort", cups.port) &&
        Bind(library, "cupsEncryption", cups.encryption) && Bind(library, "cupsUser", cups.user) &&
        Bind(library, "httpConnect2", cups.connect) &&
        Bind(library, "httpReconnect2", cups.reconnect) &&
        Bind(library, "httpSetTimeout", cups.setTimeout) &&
        Bind(library, "httpClose", cups.close) &&
        Bind(library, "httpFlushWrite", cups.flushWrite) &&
        Bind(library, "httpAssembleURI", cups.assembleUri) &&
        Bind(library, "cupsGetDefault2", cups.getDefault) &&
        Bind(library, "cupsDoRequest", cups.doRequest) &&
        Bind(library, "cupsLastError", cups.lastError) &&
        Bind(library, "ippNewRequest", cups.newRequest) &&
        Bind(library, "ippAddString", cups.addString) &&
        Bind(library, "ippAddStrings", cups.addStrings) &&
        Bind(library, "ippFindAttribute", cups.findAttribute) &&
        Bind(library, "ippGetString", cups.getString) &&
        Bind(library, "ippGetInteger", cups.getInteger) &&
        Bind(library, "ippGetBoolean", cups.getBoolean) &&
        Bind(library, "ippDelete", cups.deleteIpp) &&
        Bind(library, "cupsAddOption", cups.addOption) &&
        Bind(library, "cupsFreeOptions", cups.freeOptions) &&
        Bind(library, "cupsCreateJob", cups.createJob) &&
        Bind(library, "cupsStartDocument", cups.startDocument) &&
        Bind(library, "cupsWriteRequestData", cups.writeRequestData) &&
        Bind(library, "cupsFinishDocument", cups.finishDocument) &&
        Bind(library, "cupsCancelJob2", cups.cancelJob);
    if (!complete) {
        dlclose(library);
        // A fresh Library, since the pointers bound before the failing name lead into the library
        // just closed.
        return Library{};
    }
    return cups; // stays loaded for the rest of the run
}

// How often a wait looks at the clock and the keyboard.
constexpr double kTickSeconds = 0.1;

// IPP's printer-state "stopped".
constexpr int kPrinterStopped = 5;

// cupsd describes a queue without a driver this way.
constexpr std::string_view kRawModel = "Local Raw Printer";

// A job left with a scheduler that stopped answering.
struct StrandedJob {
    std::string server; // the scheduler it is with, as libcups names it
    std::string destination;
    int job = 0;
};

// The jobs still to cancel. When the program ends, the scheduler is given
// one more, short, chance.
class StrandedJobs {
public:
    StrandedJobs() = default;
    StrandedJobs(const StrandedJobs&) = delete;
    StrandedJobs& operator=(const StrandedJobs&) = delete;
    // Callers get their Library from Load before they can strand a job, so Load's static is built
    // first and, statics being destroyed in reverse order, is still there now.
    ~StrandedJobs() {
        const Library* cups = Load();
        if (jobs.empty() || cups == nullptr) {
            return;
        }
        constexpr std::chrono::milliseconds kAtTheEnd{1000};
        // No give-up question is passed, so the time bound alone ends these waits. A silent
        // scheduler costs about one bound, not one for each job, because CancelStranded stops at
        // the first broken exchange.
        Link link(*cups, {}, kAtTheEnd);
        CancelStranded(*cups, link);
    }

    std::vector<StrandedJob> jobs;
};

StrandedJobs& Stranded() {
    static StrandedJobs stranded;
    return stranded;
}

// The view points into the response and dies with it: use or copy it before deleteIpp. A missing
// attribute reads as empty text, and IPP_TAG_ZERO accepts a value of whatever type.
std::string_view Text(const Library& cups, ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = cups.findAttribute(response, name, IPP_TAG_ZERO);
    const char* text = attribute != nullptr ? cups.getString(attribute, 0, nullptr) : nullptr;
    return text != nullptr ? text : "";
}

// The default destination's name, or nothing with the state that says why.
std::optional<std::string> DefaultName(const Library& cups, Link& link, DestinationState& why) {
    // Set first, so that each early return below reports it unless the scheduler itself said there
    // is no default.
    why = DestinationState::Unreachable;
    if (!link.Exchange()) {
        return std::nullopt;
    }
    const char* name = cups.getDefault(link.Http());
    if (name == nullptr) {
        if (!link.Broken() && cups.lastError() == IPP_STATUS_ERROR_NOT_FOUND) {
            why = DestinationState::Unknown;
        }
        return std::nullopt;
    }
    std::string found = name;
    // "office/draft" becomes "office"; without a slash, find gives npos and substr keeps the whole
    // name.
    return found.substr(0, found.find('/')); // without an instance
}

} // namespace

const Library* Load() {
    // Bound once, at the first call. A failure is remembered too, so a library installed later in
    // the run is not noticed.
    static const Library cups = Bound();
    return cups.server != nullptr ? &cups : nullptr;
}

Link::Link(const Library& cups, GiveUpAsked giveUp, std::chrono::milliseconds bound)
    : cups_(cups), giveUp_(std::move(giveUp)), bound_(bound) {
    // Asked before connecting, so a user who has already given up does not wait for the connect.
    if (giveUp_ && giveUp_()) {
        givenUp_ = true;
        return;
    }
    const SigpipeHeldBack held;
    // Made without connecting, so that the bound holds from the connect on,
    // the encryption's handshake included.
    http_ = cups_.connect(cups_.server(), cups_.port(), nullptr, AF_UNSPEC, cups_.encryption(), 1,
                          0, nullptr);
    if (http_ == nullptr) {
        return;
    }
    // libcups keeps this pointer for its callback, so a Link must stay at its address while the
    // connection is open.
    cups_.setTimeout(http_, kTickSeconds, &Link::KeepWaiting, this);
    // Set before the connect, because KeepWaiting may already compare against it there.
    deadline_ = std::chrono::steady_clock::now() + bound_;
    if (cups_.reconnect(http_, static_cast<int>(bound_.count()), nullptr) != 0) {
        cups_.close(http_);
        http_ = nullptr;
    }
}

Link::~Link() {
    if (http_ != nullptr) {
        const SigpipeHeldBack held;
        cups_.close(http_);
    }
}

// False once the link has failed or was given up, and it stays so: a caller that wants to go on
// needs a new Link.
bool Link::Exchange() {
    if (http_ == nullptr || broken_ || givenUp_) {
        return false;
    }
    if (giveUp_ && giveUp_()) {
        givenUp_ = true;
        broken_ = true;
        return false;
    }
    deadline_ = std::chrono::steady_clock::now() + bound_;
    return true;
}

// libcups asks this whenever a wait has gone a tick without news: 1 to wait
// on, 0 to give the exchange up.
int Link::KeepWaiting(http_t* /*http*/, void* self) {
    auto& link = *static_cast<Link*>(self);
    if (link.giveUp_ && link.giveUp_()) {
        link.givenUp_ = true;
        link.broken_ = true;
        return 0;
    }
    // Looked at on silent ticks: with a bound of 1000 ms and ticks of 0.1 s, a scheduler that says
    // nothing is given up after about ten.
    if (std::chrono::steady_clock::now() >= link.deadline_) {
        link.broken_ = true;
        return 0;
    }
    return 1;
}

Destination Ask(const Library& cups, Link& link, const std::string& name) {
    Destination destination;
    destination.name = name;
    if (name.empty()) {
        // The reason for a missing default lands directly in the state returned to the caller.
        const std::optional<std::string> found = DefaultName(cups, link, destination.state);
        if (!found) {
            return destination;
        }
        destination.name = *found;
    }
    if (!link.Exchange()) {
        return destination;
    }
    const SigpipeHeldBack held;
    ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::array<char, HTTP_MAX_URI> uri{};
    // Assembled rather than pasted together, so that special characters are escaped: "front desk"
    // gives the path /printers/front%20desk.
    cups.assembleUri(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", cups.port(), ("/printers/" + destination.name).c_str());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.data());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cups.user());
    constexpr std::array<const char*, 5> kWanted = {"printer-name", "printer-state",
                                                    "printer-is-accepting-jobs",
                                                    "printer-make-and-model", "media-default"};
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    static_cast<int>(kWanted.size()), nullptr, kWanted.data());
    // doRequest frees the request whatever the outcome; the response is ours to delete.
    ipp_t* response = cups.doRequest(link.Http(), request, "/");
    const ipp_status_t status = cups.lastError();
    // IPP numbers its success codes up to this one, so a greater status is no success.
    if (response == nullptr || link.Broken() || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (!link.Broken() && status == IPP_STATUS_ERROR_NOT_FOUND) {
            destination.state = DestinationState::Unknown;
        }
        if (response != nullptr) {
            cups.deleteIpp(response);
        }
        return destination;
    }
    if (const std::string_view own = Text(cups, response, "printer-name"); !own.empty()) {
        destination.name = own;
    }
    ipp_attribute_t* state = cups.findAttribute(response, "printer-state", IPP_TAG_ENUM);
    // An attribute the scheduler leaves out counts as good news: not stopped here, not refusing
    // below.
    destination.stopped = state != nullptr && cups.getInteger(state, 0) == kPrinterStopped;
    ipp_attribute_t* accepting =
        cups.findAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    const bool refusing = accepting != nullptr && cups.getBoolean(accepting, 0) == 0;
    destination.raw = Text(cups, response, "printer-make-and-model") == kRawModel;
    destination.paper = PaperNamed(Text(cups, response, "media-default"));
    destination.state =
        destination.stopped || refusing ? DestinationState::NotReady : DestinationState::Ready;
    // Last, since the texts read above are views into the response.
    cups.deleteIpp(response);
    return destination;
}

// Notes the job without contacting the scheduler, so it can be called after a link has broken.
void Strand(const Library& cups, const std::string& destination, int job) {
    Stranded().jobs.push_back({cups.server(), destination, job});
}

void CancelStranded(const Library& cups, Link& link) {
    auto& jobs = Stranded().jobs;
    const std::string server = cups.server();
    for (auto job = jobs.begin(); job != jobs.end();) {
        // A job number has meaning just for the scheduler that gave it, so jobs of another server
        // stay listed until that one is in use again.
        if (job->server != server) {
            ++job;
            continue;
        }
        // Each job gets a full bound of its own; on failure it and those after it stay in the
        // list.
        if (!link.Exchange()) {
            return;
        }
        const SigpipeHeldBack held;
        cups.cancelJob(link.Http(), job->destination.c_str(), job->job, 0);
        if (link.Broken()) {
            return; // no answer: another time
        }
        // Cancelled, or nothing left to cancel (done, gone, not ours).
        job = jobs.erase(job);
    }
}

} // namespace larkspan::platform::cups
