#pragma once

#include "platform/printers/cups_printer.h"
#include "platform/printers/paper.h"

#include <chrono>
#include <cups/cups.h>
#include <optional>
#include <string>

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
};

// libcups, or nullptr when it is not installed.
const Library* Load();

// A connection of our own to the scheduler libcups is set up for (its
// client.conf, CUPS_SERVER, else the local one). Each exchange on it
// starts with Exchange() and must end within the bound; it also ends when
// the user gives up. An exchange that ended so leaves the connection
// broken: nothing more is sent on it.
class Link {
public:
    Link(const Library& cups, GiveUpAsked giveUp,
         std::chrono::milliseconds bound = kSchedulerBound);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link();

    // Starts the clock for the next exchange; false when there can be none
    // (not connected, broken, or the user gives up now).
    bool Exchange();
    [[nodiscard]] http_t* Http() const { return http_; }
    // The user gave up a wait (or had before it began).
    [[nodiscard]] bool GivenUp() const { return givenUp_; }
    // An exchange did not end in time or was given up.
    [[nodiscard]] bool Broken() const { return broken_; }

private:
    static int KeepWaiting(http_t* http, void* self);

    const Library& cups_;
    GiveUpAsked giveUp_;
    std::chrono::milliseconds bound_;
    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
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

// A print job that could not be cancelled now (the scheduler did not
// answer): it is cancelled at the next exchange with that scheduler, or when
// the program ends.
void Strand(const Library& cups, const std::string& destination, int job);

// Cancels the jobs stranded with the scheduler of `link`, as far as it
// answers.
void CancelStranded(const Library& cups, Link& link);

} // namespace larkspan::platform::cups
