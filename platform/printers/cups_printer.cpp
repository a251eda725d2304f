// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/cups_printer.h"

#include "platform/console/environment.h"
#include "platform/errors/runtime_error.h"
#include "platform/printers/internal/cups_link.h"
#include "platform/printers/pdf_printout.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace larkspan::platform {

namespace {

using cups::Library;
using cups::Link;

[[noreturn]] void Unavailable() {
    throw RunTimeError(errors::DeviceUnavailable);
}

// What the scheduler is asked at first: whether it answers at all, and the
// jobs it was left with.
DestinationState Reached(const Library& cups, Link& link, const std::string& name,
                         cups::Destination& destination) {
    cups::CancelStranded(cups, link);
    destination = cups::Ask(cups, link, name);
    return destination.state;
}

// The options a job is made with, beside its hold.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// One print run as one print job. A raw queue's job is begun with the first
// bytes and takes them as they come; any other queue's is sent when the run
// ends, as the PDF of the run. The job is made held and let go when the
// scheduler has taken the whole run, so that a run that fails halfway
// prints nothing, however late the scheduler takes in what reached it. The
// job has a connection of its own, so that a document cut off halfway can
// be dropped by closing it.
class CupsChannel final : public PrinterChannel {
public:
    CupsChannel(const Library& cups, std::string name, GiveUpAsked giveUp,
                std::chrono::milliseconds bound)
        : cups_(cups), name_(std::move(name)), giveUp_(std::move(giveUp)), bound_(bound),
          exceptionsAtOpen_(std::uncaught_exceptions()) {}
    CupsChannel(const CupsChannel&) = delete;
    CupsChannel& operator=(const CupsChannel&) = delete;
    ~CupsChannel() override {
        if (closed_) {
            return;
        }
        if (std::uncaught_exceptions() > exceptionsAtOpen_) {
            Drop(true);
            return;
        }
        try {
            Close();
        } catch (const RunTimeError&) {
            Drop(true); // nobody is left to tell; at least leave no stuck job
        }
    }

    void Name(const PrintRunName& run) override {
        title_ = run.fileName.empty() ? run.report : run.fileName + " " + run.report;
        title_ = "Larkspan 1990: " + title_;
    }

    void Write(std::string_view bytes) override {
        if (givenUp_) {
            return; // the run is being given up; the Esc is the program's to read
        }
        if (closed_) {
            Unavailable();
        }
        if (bytes.empty()) {
            return;
        }
        if (!asked_) {
            Begin();
            if (givenUp_) {
                return;
            }
        }
        if (!destination_.raw) {
            run_.append(bytes);
            return;
        }
        Send(bytes);
    }

    void Close() override {
        if (closed_) {
            return;
        }
        closed_ = true;
        if (givenUp_) {
            delivered_ = {.givenUp = true};
            return;
        }
        if (!asked_) {
            return; // nothing printed, no job
        }
        if (!destination_.raw) {
            SendPdf();
        }
        Finish();
        if (givenUp_) {
            delivered_ = {.givenUp = true};
            return;
        }
        // A queue stopped meanwhile keeps the job until it is started again.
        Link link(cups_, giveUp_, bound_);
        const bool waits = cups::Ask(cups_, link, destination_.name).stopped;
        delivered_ = {.where = "job " + std::to_string(job_) + " on " + destination_.name,
                      .waits = waits};
        job_ = 0; // the print system's now
    }

    [[nodiscard]] Delivery Delivered() const override { return delivered_; }

private:
    // The destination asked about; a raw queue's job begun.
    void Begin() {
        asked_ = true;
        link_ = std::make_unique<Link>(cups_, giveUp_, bound_);
        const DestinationState state = Reached(cups_, *link_, name_, destination_);
        if (link_->GivenUp()) {
            GiveUp();
            return;
        }
        if (state != DestinationState::Ready) {
            Fail();
        }
        if (destination_.raw) {
            Start(CUPS_FORMAT_RAW, {});
        } else {
            link_.reset(); // the run is gathered; the job goes when it ends
        }
    }

    // The job made, held, and its one document begun, on the channel's
    // link.
    void Start(std::string format, JobOptions options) {
        std::string title = title_.empty() ? "Larkspan 1990" : title_;
        options.emplace_back("job-hold-until", "indefinite");
        // A job the scheduler makes after the wait for it was given up is
        // still cancelled, once its number comes.
        const auto madeLate = [server = std::string(cups_.server()),
                               destination = destination_.name](int made) {
            if (made != 0) {
                cups::Strand(server, destination, made);
            }
        };
        const std::optional<int> job = link_->Exchange(
            [library = &cups_, destination = destination_.name, title, options](http_t* http) {
                cups_option_t* list = nullptr;
                int count = 0;
                for (const auto& [option, value] : options) {
                    count = library->addOption(option.c_str(), value.c_str(), count, &list);
                }
                const int made =
                    library->createJob(http, destination.c_str(), title.c_str(), count, list);
                library->freeOptions(count, list);
                return made;
            },
            madeLate);
        if (!job || *job == 0) {
            Failed();
            return;
        }
        job_ = *job;
        const std::optional<http_status_t> started =
            link_->Exchange([library = &cups_, destination = destination_.name, job = job_,
                             title = std::move(title), format = std::move(format)](http_t* http) {
                return library->startDocument(http, destination.c_str(), job, title.c_str(),
                                              format.c_str(), 1);
            });
        if (!started || *started != HTTP_STATUS_CONTINUE) {
            Failed();
        }
    }

    // Sent on at once rather than gathered in libcups's buffer, so that a
    // print system gone away is noticed while the run prints.
    void Send(std::string_view bytes) {
        const bool sent =
            link_
                ->Exchange([library = &cups_, piece = std::string(bytes)](http_t* http) {
                    return library->writeRequestData(http, piece.data(), piece.size()) ==
                               HTTP_STATUS_CONTINUE &&
                           library->flushWrite(http) >= 0;
                })
                .value_or(false);
        if (!sent) {
            Failed();
        }
    }

    // The run as the PDF of the pdf route, on the queue's paper.
    void SendPdf() {
        const Paper paper = destination_.paper.value_or(Paper::Letter);
        const std::string pdf = RenderPdf(LayOutSheets(run_), title_, paper);
        link_ = std::make_unique<Link>(cups_, giveUp_, bound_);
        Start("application/pdf", {{"media", std::string(MediaName(paper))}});
        // In pieces, each its own exchange with its own bound.
        constexpr std::size_t kPiece = std::size_t{64} * 1024;
        for (std::size_t at = 0; at < pdf.size() && !givenUp_; at += kPiece) {
            Send(std::string_view(pdf).substr(at, kPiece));
        }
    }

    // The document ended and, once the scheduler has taken it whole, the
    // job let go.
    void Finish() {
        if (givenUp_) {
            return;
        }
        const std::optional<ipp_status_t> status =
            link_->Exchange([library = &cups_, destination = destination_.name](http_t* http) {
                return library->finishDocument(http, destination.c_str());
            });
        if (!status || *status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            Failed();
            return;
        }
        if (!cups::Release(cups_, *link_, destination_.name, job_)) {
            Failed();
            return;
        }
        link_.reset();
    }

    // An exchange that failed: given up by the user, or a failure that ends
    // the run.
    void Failed() {
        if (link_ != nullptr && link_->GivenUp()) {
            GiveUp();
            return;
        }
        Fail();
    }

    // The user gave up waiting: nothing more is sent, the job is cancelled
    // (once the scheduler answers), the Esc stays for the program.
    void GiveUp() {
        givenUp_ = true;
        Drop(false);
        closed_ = false; // Close still tells that the run was given up
    }

    // After the job began, any failure ends the run: the job is dropped and
    // the program reports the printer as not available.
    [[noreturn]] void Fail() {
        Drop(true);
        Unavailable();
    }

    // The connection closed (a document cut off is then dropped by the
    // scheduler) and the job cancelled: now when asked and the scheduler
    // answered its last exchange, else at the next exchange with it.
    void Drop(bool cancelNow) {
        const bool answering = link_ == nullptr || !link_->Broken();
        closed_ = true;
        link_.reset();
        if (job_ == 0) {
            return;
        }
        cups::Strand(cups_, destination_.name, job_);
        job_ = 0;
        if (cancelNow && answering) {
            Link link(cups_, giveUp_, bound_);
            cups::CancelStranded(cups_, link);
        }
    }

    const Library& cups_;
    std::string name_; // as routed: empty for the default destination
    GiveUpAsked giveUp_;
    std::chrono::milliseconds bound_;
    int exceptionsAtOpen_;
    std::string title_;
    bool asked_ = false;
    cups::Destination destination_;
    std::unique_ptr<Link> link_;
    std::string run_; // a run for a queue that is not raw, as printed
    int job_ = 0;
    bool closed_ = false;
    bool givenUp_ = false;
    Delivery delivered_;
};

} // namespace

std::chrono::milliseconds SchedulerBoundFromEnvironment() {
    constexpr long kShortest = 100; // the tick at which Esc is looked for
    constexpr long kLongest = 60000;
    return MillisecondsFromEnvironment("LARKSPAN_CUPS_WAIT", kSchedulerBound, kShortest, kLongest);
}

DestinationState CupsDestinationState(const std::string& name, const GiveUpAsked& giveUp,
                                      std::chrono::milliseconds bound) {
    const Library* cups = cups::Load();
    if (cups == nullptr) {
        return DestinationState::Unreachable;
    }
    Link link(*cups, giveUp, bound);
    cups::Destination destination;
    return Reached(*cups, link, name, destination);
}

std::unique_ptr<PrinterChannel> OpenCupsPrinter(const std::string& name, GiveUpAsked giveUp,
                                                std::chrono::milliseconds bound) {
    const Library* cups = cups::Load();
    if (cups == nullptr) {
        Unavailable();
    }
    return std::make_unique<CupsChannel>(*cups, name, std::move(giveUp), bound);
}

} // namespace larkspan::platform
