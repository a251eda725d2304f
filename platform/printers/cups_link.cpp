// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/internal/cups_link.h"

#include "platform/printers/shared_library.h"
#include "platform/printers/sigpipe_guard.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace larkspan::platform::cups {

namespace {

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
        Bind(library, "cupsCancelJob2", cups.cancelJob) &&
        Bind(library, "ippAddInteger", cups.addInteger) &&
        Bind(library, "cupsSetPasswordCB2", cups.setPasswordCallback);
    if (!complete) {
        dlclose(library);
        return Library{};
    }
    return cups; // stays loaded for the rest of the run
}

// How often a wait looks at the clock and the keyboard.
constexpr std::chrono::milliseconds kTick{100};
constexpr double kTickSeconds = 0.1;
// How long an abandoned exchange whose answer would still tell something
// (the number of a job the scheduler made) is waited for, out of sight.
constexpr std::chrono::minutes kLateAnswer{1};

// A scheduler that wants a password gets none: the program asks nobody for
// one (a prompt would land on its screen), and the request fails.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*data*/) {
    return nullptr;
}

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

// The jobs still to cancel. A link's thread adds to them too (a job the
// scheduler made after the program stopped waiting for it), even while the
// program ends, so they are never destroyed.
struct StrandedJobs {
    std::mutex mutex;
    std::vector<StrandedJob> jobs;
};

StrandedJobs& Stranded() {
    // Made once, never freed.
    static StrandedJobs& stranded = *new StrandedJobs;
    return stranded;
}

// When the program ends, the scheduler is given one more, short, chance.
class CancelledAtTheEnd {
public:
    CancelledAtTheEnd() = default;
    CancelledAtTheEnd(const CancelledAtTheEnd&) = delete;
    CancelledAtTheEnd& operator=(const CancelledAtTheEnd&) = delete;
    ~CancelledAtTheEnd() {
        const Library* cups = Load();
        if (cups == nullptr || Empty()) {
            return;
        }
        constexpr std::chrono::milliseconds kAtTheEnd{1000};
        Link link(*cups, {}, kAtTheEnd);
        CancelStranded(*cups, link);
    }

private:
    static bool Empty() {
        StrandedJobs& stranded = Stranded();
        const std::lock_guard lock(stranded.mutex);
        return stranded.jobs.empty();
    }
};

// The view points into the response and dies with it: use or copy it before deleteIpp. A missing
// attribute reads as empty text, and IPP_TAG_ZERO accepts a value of whatever type.
std::string_view Text(const Library& cups, ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = cups.findAttribute(response, name, IPP_TAG_ZERO);
    const char* text = attribute != nullptr ? cups.getString(attribute, 0, nullptr) : nullptr;
    return text != nullptr ? text : "";
}

// The default destination's name, or nothing with the state that says why.
std::optional<std::string> DefaultName(const Library& cups, Link& link, DestinationState& why) {
    struct Answer {
        std::optional<std::string> name;
        bool none = false; // the print system has no default destination
    };
    const std::optional<Answer> answer = link.Exchange([library = &cups](http_t* http) {
        Answer found;
        if (const char* name = library->getDefault(http)) {
            found.name = name;
        } else {
            found.none = library->lastError() == IPP_STATUS_ERROR_NOT_FOUND;
        }
        return found;
    });
    why = answer && answer->none ? DestinationState::Unknown : DestinationState::Unreachable;
    if (!answer || !answer->name) {
        return std::nullopt;
    }
    return answer->name->substr(0, answer->name->find('/')); // without an instance
}

// The printer's URI, as libcups's own calls name it.
std::string PrinterUri(const Library& cups, const std::string& destination) {
    std::array<char, HTTP_MAX_URI> uri{};
    cups.assembleUri(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", cups.port(), ("/printers/" + destination).c_str());
    return uri.data();
}

// What the print system says of a destination.
struct Described {
    bool unknown = false; // it has no such destination
    bool answered = false;
    std::string name;
    bool stopped = false;
    bool refusing = false;
    bool raw = false;
    std::string media;
};

Described Describe(const Library& cups, http_t* http, const std::string& destination) {
    ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const std::string uri = PrinterUri(cups, destination);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cups.user());
    constexpr std::array<const char*, 5> kWanted = {"printer-name", "printer-state",
                                                    "printer-is-accepting-jobs",
                                                    "printer-make-and-model", "media-default"};
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    static_cast<int>(kWanted.size()), nullptr, kWanted.data());
    ipp_t* response = cups.doRequest(http, request, "/");
    const ipp_status_t status = cups.lastError();
    Described described;
    if (response == nullptr || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        described.unknown = status == IPP_STATUS_ERROR_NOT_FOUND;
        if (response != nullptr) {
            cups.deleteIpp(response);
        }
        return described;
    }
    described.answered = true;
    described.name = Text(cups, response, "printer-name");
    ipp_attribute_t* state = cups.findAttribute(response, "printer-state", IPP_TAG_ENUM);
    described.stopped = state != nullptr && cups.getInteger(state, 0) == kPrinterStopped;
    ipp_attribute_t* accepting =
        cups.findAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    described.refusing = accepting != nullptr && cups.getBoolean(accepting, 0) == 0;
    described.raw = Text(cups, response, "printer-make-and-model") == kRawModel;
    described.media = Text(cups, response, "media-default");
    cups.deleteIpp(response);
    return described;
}

// The signals sent to the program (an end, a resize, a suspend) are left
// to its own thread: a thread made while this lives starts with them held
// back. Faults a thread causes itself still reach it.
class SignalsKeptFromNewThreads {
public:
    SignalsKeptFromNewThreads() {
        sigset_t held;
        sigfillset(&held);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
            sigdelset(&held, fault);
        }
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    SignalsKeptFromNewThreads(const SignalsKeptFromNewThreads&) = delete;
    SignalsKeptFromNewThreads& operator=(const SignalsKeptFromNewThreads&) = delete;
    ~SignalsKeptFromNewThreads() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
};

} // namespace

const Library* Load() {
    // Bound once, at the first call. A failure is remembered too, so a library installed later in
    // the run is not noticed.
    static const Library cups = Bound();
    return cups.server != nullptr ? &cups : nullptr;
}

Link::Link(const Library& cups, GiveUpAsked giveUp, std::chrono::milliseconds bound)
    : cups_(cups), giveUp_(std::move(giveUp)), bound_(bound),
      connection_(std::make_shared<Connection>(cups)) {
    // The scheduler as this thread's libcups names it, whichever thread
    // connects.
    const std::string server = cups_.server();
    const int port = cups_.port();
    const http_encryption_t encryption = cups_.encryption();
    const int msec = static_cast<int>(bound_.count());
    connected_ = Run([server, port, encryption, msec](Connection& connection) {
        const Library& library = connection.cups;
        // Made without connecting, so that the bound holds from the connect
        // on, the encryption's handshake included.
        http_t* http =
            library.connect(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, 0, nullptr);
        if (http == nullptr) {
            return;
        }
        library.setTimeout(http, kTickSeconds, &Link::KeepWaiting, &connection);
        if (library.reconnect(http, msec, nullptr) != 0) {
            library.close(http);
            return;
        }
        connection.http = http;
    });
    connected_ = connected_ && connection_->http != nullptr;
}

Link::~Link() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(connection_->mutex);
        connection_->leave = true;
    }
    connection_->changed.notify_all();
    thread_.join(); // at once: it has nothing to do
}

Link::Connection::~Connection() {
    if (http != nullptr) {
        const SigpipeHeldBack held;
        cups.close(http);
    }
}

bool Link::AskedToGiveUp() {
    if (giveUp_ && giveUp_()) {
        givenUp_ = true;
        broken_ = true;
    }
    return givenUp_;
}

void Link::Serve(const std::shared_ptr<Connection>& connection) {
    connection->cups.setPasswordCallback(&NoPassword, nullptr);
    std::unique_lock lock(connection->mutex);
    for (;;) {
        connection->changed.wait(
            lock, [&connection] { return connection->working || connection->leave; });
        if (!connection->working) {
            return;
        }
        const std::function<void(Connection&)> work = std::move(connection->work);
        const std::function<void()> late = std::move(connection->late);
        lock.unlock();
        {
            const SigpipeHeldBack held;
            work(*connection);
        }
        lock.lock();
        connection->working = false;
        connection->changed.notify_all();
        if (connection->abandoned && late) {
            late(); // nobody waits for it now; it says what the scheduler did
        }
    }
}

bool Link::Run(std::function<void(Connection&)> work, std::function<void()> late) {
    if (broken_ || AskedToGiveUp()) {
        return false;
    }
    if (!thread_.joinable()) {
        try {
            const SignalsKeptFromNewThreads kept;
            thread_ = std::thread(&Link::Serve, connection_);
        } catch (const std::system_error&) {
            broken_ = true; // no thread to be had: no exchange
            return false;
        }
    }
    Connection& connection = *connection_;
    std::unique_lock lock(connection.mutex);
    connection.work = std::move(work);
    connection.patient = static_cast<bool>(late);
    connection.late = std::move(late);
    connection.working = true;
    connection.changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + bound_;
    for (;;) {
        const auto until = std::min(std::chrono::steady_clock::now() + kTick, deadline);
        if (connection.changed.wait_until(lock, until,
                                          [&connection] { return !connection.working; })) {
            return true;
        }
        lock.unlock();
        const bool stop = AskedToGiveUp() || std::chrono::steady_clock::now() >= deadline;
        lock.lock();
        if (!connection.working) {
            return true; // it ended meanwhile
        }
        if (stop) {
            broken_ = true;
            connection.lateUntil = std::chrono::steady_clock::now() + kLateAnswer;
            connection.abandoned = true;
            connection.leave = true;
            lock.unlock();
            thread_.detach(); // it ends the exchange by itself, and then the connection
            return false;
        }
    }
}

// libcups asks this on the link's thread whenever a wait has gone a
// tick without news: 1 to wait on, 0 to give the exchange up.
int Link::KeepWaiting(http_t* /*http*/, void* connection) {
    const auto& waited = *static_cast<const Connection*>(connection);
    if (!waited.abandoned) {
        return 1;
    }
    // An answer that tells what the scheduler did is worth a while more.
    return waited.patient && std::chrono::steady_clock::now() < waited.lateUntil ? 1 : 0;
}

Destination Ask(const Library& cups, Link& link, const std::string& name) {
    Destination destination;
    destination.name = name;
    if (name.empty()) {
        const std::optional<std::string> found = DefaultName(cups, link, destination.state);
        if (!found) {
            return destination;
        }
        destination.name = *found;
    }
    const std::optional<Described> described =
        link.Exchange([library = &cups, asked = destination.name](http_t* http) {
            return Describe(*library, http, asked);
        });
    if (!described || !described->answered) {
        if (described && described->unknown) {
            destination.state = DestinationState::Unknown;
        }
        return destination;
    }
    if (!described->name.empty()) {
        destination.name = described->name;
    }
    destination.stopped = described->stopped;
    destination.raw = described->raw;
    destination.paper = PaperNamed(described->media);
    destination.state = destination.stopped || described->refusing ? DestinationState::NotReady
                                                                   : DestinationState::Ready;
    return destination;
}

bool Release(const Library& cups, Link& link, const std::string& destination, int job) {
    const std::optional<ipp_status_t> status =
        link.Exchange([library = &cups, destination, job](http_t* http) {
            ipp_t* request = library->newRequest(IPP_OP_RELEASE_JOB);
            const std::string uri = PrinterUri(*library, destination);
            library->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                               uri.c_str());
            library->addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
            library->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name",
                               nullptr, library->user());
            ipp_t* response = library->doRequest(http, request, "/jobs/");
            if (response != nullptr) {
                library->deleteIpp(response);
            }
            return library->lastError();
        });
    return status && *status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void Strand(const Library& cups, const std::string& destination, int job) {
    Strand(cups.server(), destination, job);
}

void Strand(const std::string& server, const std::string& destination, int job) {
    static const CancelledAtTheEnd atTheEnd;
    StrandedJobs& stranded = Stranded();
    const std::lock_guard lock(stranded.mutex);
    stranded.jobs.push_back({server, destination, job});
}

void CancelStranded(const Library& cups, Link& link) {
    StrandedJobs& stranded = Stranded();
    const std::string server = cups.server();
    // The list is not held while the scheduler is asked: a link's thread
    // may add to it meanwhile.
    std::vector<StrandedJob> ours;
    {
        const std::lock_guard lock(stranded.mutex);
        const auto others = std::stable_partition(
            stranded.jobs.begin(), stranded.jobs.end(),
            [&server](const StrandedJob& job) { return job.server != server; });
        ours.assign(others, stranded.jobs.end());
        stranded.jobs.erase(others, stranded.jobs.end());
    }
    auto job = ours.begin();
    for (; job != ours.end(); ++job) {
        const bool answered = link.Exchange([library = &cups, destination = job->destination,
                                             id = job->job](http_t* http) {
                                      return library->cancelJob(http, destination.c_str(), id, 0);
                                  })
                                  .has_value();
        if (!answered) {
            break; // no answer: another time
        }
        // Cancelled, or nothing left to cancel (done, gone, not ours).
    }
    const std::lock_guard lock(stranded.mutex);
    stranded.jobs.insert(stranded.jobs.end(), job, ours.end());
}

} // namespace larkspan::platform::cups
