// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace larkspan::testing {

// A CUPS scheduler of the test's own: Debian's cupsd with a private
// configuration in a temporary directory, listening only on a domain socket
// there, with queues whose device is a folder of that directory (a small
// backend writes each job's bytes, unchanged, into a file of its own there).
// A queue is raw, or, given a paper, a queue with a driver of its own that
// takes PDF and hands it on as it is, with that paper as its default media.
// The constructor points this process's libcups at it (CUPS_SERVER); the
// scheduler is stopped when the object goes (held still or not), and with
// the test process if that dies first.
//
// (A raw queue on a file: device would be simpler, but cupsd writes such a
// device only through a filter, and a raw queue has none: its jobs would
// complete with nothing written.)
class CupsScheduler {
public:
    struct Queue {
        std::string name{};
        bool stopped = false;
        bool isDefault = false;
        bool refusing = false; // does not accept jobs
        // Empty: a raw queue. "A4", "Letter", "Legal": a PDF queue of that
        // default paper.
        std::string paper{};
    };
    struct Job {
        std::string title; // the job's name as the print system has it
        std::string bytes; // what the queue's device received
    };
    // A job's state, as IPP numbers it.
    enum class JobState {
        Pending = 3,
        Held = 4,
        Processing = 5,
        Stopped = 6,
        Cancelled = 7,
        Aborted = 8,
        Completed = 9,
    };

    explicit CupsScheduler(const std::vector<Queue>& queues);
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;
    ~CupsScheduler();

    // The domain socket it listens on.
    [[nodiscard]] std::string Socket() const;
    // Stops the scheduler now (SIGTERM, waited for).
    void Stop();
    // Starts it again after Stop, with the jobs it kept.
    void Restart();
    // Holds the scheduler still (SIGSTOP) and lets it go on (SIGCONT): it
    // still takes connections, but answers nothing meanwhile.
    void Pause();
    void Resume();
    // Stops the queue, as cupsdisable does: it keeps accepting jobs, which
    // wait in it.
    void StopQueue(const std::string& queue) const;
    // The ids of the queue's jobs that are not finished (pending, held or
    // printing).
    [[nodiscard]] std::vector<int> UnfinishedJobs(const std::string& queue) const;
    // The state of every job the queue was given, finished or not, in the
    // order of their ids.
    [[nodiscard]] std::vector<JobState> JobStates(const std::string& queue) const;
    // The jobs the queue has printed, in order, once there are `count` of
    // them; fewer when `limit` passes first.
    [[nodiscard]] std::vector<Job>
    WaitForJobs(const std::string& queue, std::size_t count,
                std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // The scheduler's own log, for a failing test's message.
    [[nodiscard]] std::string Log() const;

private:
    void WriteConfiguration(const std::vector<Queue>& queues) const;
    void Start();

    TempDir dir_;
    pid_t pid_ = -1;
};

// Points this process's libcups at a scheduler that does not exist.
void UseNoScheduler(const TempDir& dir);

// A scheduler that takes every connection and never answers: a domain
// socket whose connections are accepted and held, never read. libcups of
// this process is pointed at it while it lives.
class SilentScheduler {
public:
    SilentScheduler();
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;
    ~SilentScheduler();

    [[nodiscard]] std::string Socket() const;

private:
    TempDir dir_;
    int listener_ = -1;
    pid_t holder_ = -1; // the process that accepts and holds the connections
};

} // namespace larkspan::testing
