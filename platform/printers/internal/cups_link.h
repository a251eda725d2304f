// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/printers/cups_printer.h"
#include "platform/printers/paper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cups/cups.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

// What the CUPS ports share: libcups, bound when first needed; a connection
// to the scheduler on which every exchange has its bound; what a destination
// is; and the print jobs left with a scheduler that stopped answering.
namespace larkspan::platform::cups {

// The part of libcups the ports use. The types come from libcups's own
// header, so a binding cannot disagree with the function it names.
struct Library {
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&cupsUser) user = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpReconnect2) reconnect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&httpFlushWrite) flushWrite = nullptr;
    decltype(&httpAssembleURI) assembleUri = nullptr;
    decltype(&cupsGetDefault2) getDefault = nullptr;
    decltype(&cupsDoRequest) doRequest = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&ippNewRequest) newRequest = nullptr;
    decltype(&ippAddString) addString = nullptr;
    decltype(&ippAddStrings) addStrings = nullptr;
    decltype(&ippAddInteger) addInteger = nullptr;
    decltype(&ippFindAttribute) findAttribute = nullptr;
    decltype(&ippGetString) getString = nullptr;
    decltype(&ippGetInteger) getInteger = nullptr;
    decltype(&ippGetBoolean) getBoolean = nullptr;
    decltype(&ippDelete) deleteIpp = nullptr;
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsSetPasswordCB2) setPasswordCallback = nullptr;
};

// libcups, or nullptr when it is not installed.
const Library* Load();

// A connection of our own to the scheduler libcups is set up for (its
// client.conf, CUPS_SERVER, else the local one). Each exchange on it must
// end within the bound; it also ends when the user gives up. libcups has
// waits of its own that nothing can cut short (a second for the
// scheduler's "100 Continue" in every request, a quarter of a second at a
// time while it connects), so the link's exchanges run on a thread of its
// own while the program's thread waits for each, asking about Esc every
// tenth of a second. An exchange that did not end so is left to that
// thread, which ends it at libcups's next look at its clock, closes the
// connection and ends; the link is then broken and nothing more is sent
// on it.
class Link {
public:
    Link(const Library& cups, GiveUpAsked giveUp, std::chrono::milliseconds bound);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link();

    // One exchange: `call` is given the connection, on the link's thread,
    // and what it gives back is the exchange's result; nothing when there
    // was no exchange (not connected, broken, given up) or it did not end
    // in time. The call may outlive the caller, so it holds what it needs
    // by value; it finds libcups's last error itself (that is the thread's
    // own).
    template <typename Call>
    auto Exchange(Call call) -> std::optional<std::invoke_result_t<Call, http_t*>> {
        return Exchange(std::move(call), nullptr);
    }

    // The same, and when the exchange still ends after the caller stopped
    // waiting for it (for a while yet, out of sight), `late` is given its
    // result on the link's thread: what the scheduler did meanwhile is then
    // known, though nobody waits for it.
    template <typename Call, typename Late>
    auto Exchange(Call call, Late late) -> std::optional<std::invoke_result_t<Call, http_t*>> {
        using Result = std::invoke_result_t<Call, http_t*>;
        if (!connected_) {
            return std::nullopt;
        }
        auto result = std::make_shared<std::optional<Result>>();
        std::function<void()> told;
        if constexpr (!std::is_null_pointer_v<Late>) {
            told = [result, late = std::move(late)] { late(**result); };
        }
        if (!Run([result, call = std::move(call)](
                     Connection& connection) { *result = call(connection.http); },
                 std::move(told))) {
            return std::nullopt;
        }
        return std::move(*result);
    }

    // The user gave up a wait (or had before it began).
    [[nodiscard]] bool GivenUp() const { return givenUp_; }
    // An exchange did not end in time or was given up.
    [[nodiscard]] bool Broken() const { return broken_; }

private:
    // The connection and the link's thread's side of it, shared by the
    // two: whichever lets it go last closes the connection.
    struct Connection {
        explicit Connection(const Library& library) : cups(library) {}
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection();

        const Library& cups;
        http_t* http = nullptr; // the thread's alone while an exchange runs
        // Set when the program's thread stopped waiting for the exchange.
        std::atomic<bool> abandoned{false};
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void(Connection&)> work; // the exchange handed over
        std::function<void()> late;            // its end, told when abandoned
        // An exchange with such an end is waited for on the link's thread
        // after it was abandoned, until then.
        bool patient = false;
        std::chrono::steady_clock::time_point lateUntil{};
        bool working = false; // until the thread has done it
        bool leave = false;   // the thread is to end
    };

    // What libcups asks whenever one of its waits has gone a tick.
    static int KeepWaiting(http_t* http, void* connection);
    // The link's thread: the exchanges as they are handed over.
    static void Serve(const std::shared_ptr<Connection>& connection);

    // Has `work` done on the link's thread and waits for it, within the
    // bound and until the user gives up; true when it ended so. When it
    // ends after that, `late` follows it there.
    bool Run(std::function<void(Connection&)> work, std::function<void()> late = {});
    bool AskedToGiveUp();

    const Library& cups_;
    GiveUpAsked giveUp_;
    std::chrono::milliseconds bound_;
    std::shared_ptr<Connection> connection_;
    std::thread thread_;
    bool connected_ = false;
    bool givenUp_ = false;
    bool broken_ = false;
};

// A destination as the print system describes it now.
struct Destination {
    DestinationState state = DestinationState::Unreachable;
    std::string name;     // as the print system names it (the default's own name)
    bool stopped = false; // it takes jobs, which wait in it
    bool raw = false;     // no driver: it prints what it is sent, as sent
    // Its default media, when that is one of ours.
    std::optional<Paper> paper;
};

// Asks the print system about `name` (empty: its default destination).
Destination Ask(const Library& cups, Link& link, const std::string& name);

// Asks the print system to let a held job of `destination` go; true when
// it said it did.
bool Release(const Library& cups, Link& link, const std::string& destination, int job);

// A print job that could not be cancelled now (the scheduler did not
// answer): it is cancelled at the next exchange with that scheduler, or when
// the program ends.
void Strand(const Library& cups, const std::string& destination, int job);
// The same for the scheduler libcups named `server` (from any thread).
void Strand(const std::string& server, const std::string& destination, int job);

// Cancels the jobs stranded with the scheduler of `link`, as far as it
// answers.
void CancelStranded(const Library& cups, Link& link);

} // namespace larkspan::platform::cups
