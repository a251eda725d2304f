// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "tests/support/cups_scheduler.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace larkspan::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives tests a print system of their own by running a real cupsd as a child process out of a
// temporary directory. The constructor writes the configuration, points libcups at the private
// socket and then starts the daemon. A printed job goes through cupsd to the capture backend,
// which leaves it in out/QUEUE, where WaitForJobs picks it up; queue commands and job queries go
// over a short-lived connection to the socket instead. pid_ ties the process control together: it
// is the running child's id, or -1 when there is none. The silent scheduler at the end needs no
// cupsd, just a listening socket and a forked child that accepts.
constexpr const char* kCupsd = "/usr/sbin/cupsd";

// The queues' device: the job's title and bytes into the folder the device
// URI names, the bytes under a temporary name until they are all there.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "capture"'; exit 0; }
out="${DEVICE_URI#capture:}"
printf '%s' "$3" > "$out/job-$1.title" || exit 1
cat ${6:+"$6"} > "$out/.job-$1" && mv "$out/.job-$1" "$out/job-$1"
)";

// libcups reads CUPS_SERVER once per thread and keeps its connection; where
// this process has it loaded already, it is told of the change itself.
void PointLibcupsAt(const std::string& server) {
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    // RTLD_NOLOAD gives a handle only when the library is already in the process. With a null
    // handle the environment variable is enough, since libcups reads it when first used. A handle
    // counts as a reference, which dlclose gives back.
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return;
    }
    using SetServer = void (*)(const char*);
    if (void* symbol = ::dlsym(library, "cupsSetServer")) {
        reinterpret_cast<SetServer>(symbol)(server.c_str());
    }
    ::dlclose(library);
}

// A driver that takes PDF and hands it to the device as it is, its default
// media the given paper.
std::string PdfQueueDriver(const std::string& paper) {
    // The paper must be Letter, Legal or A4, because it is put into four Default lines and each
    // must name an entry listed beside it. Sizes are in points, 72 to the inch, so Letter's 8.5 by
    // 11 inches is 612 by 792. In the cupsFilter2 line the 0 is the cost and the dash means that
    // no filter program is run.
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"LARKPDF.PPD\"\n"
           "*Manufacturer: \"Larkspan tests\"\n"
           "*Product: \"(PDF capture)\"\n"
           "*ModelName: \"Larkspan PDF capture\"\n"
           "*ShortNickName: \"Larkspan PDF capture\"\n"
           "*NickName: \"Larkspan PDF capture, PDF as it is\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*TTRasterizer: Type42\n"
           "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: " +
           paper +
           "\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageSize Legal/US Legal: \"<</PageSize[612 1008]>>setpagedevice\"\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: " +
           paper +
           "\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageRegion Legal/US Legal: \"<</PageSize[612 1008]>>setpagedevice\"\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: " +
           paper +
           "\n"
           "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n"
           "*ImageableArea Legal/US Legal: \"0 0 612 1008\"\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*DefaultPaperDimension: " +
           paper +
           "\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n"
           "*PaperDimension Legal/US Legal: \"612 1008\"\n"
           "*PaperDimension A4/A4: \"595 842\"\n";
}

// One connection attempt, closed again at once. True means that the socket is bound and listening;
// no request is sent. A socket file not yet made, or one nobody listens on, gives false, so Start
// can simply ask again.
bool Answers(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // The braces zero the whole structure and the copy stops one byte short of the array, so the
    // path stays terminated. On Linux the array has 108 bytes, which leaves 107 for the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

// The configuration has to be complete before Start, since cupsd reads it as it comes up. If Start
// throws, the destructor does not run, so Start itself sees to it that no child is left.
CupsScheduler::CupsScheduler(const std::vector<Queue>& queues) {
    // Checked ahead because a failed exec would show only as a child that ended at start, without
    // saying why.
    if (::access(kCupsd, X_OK) != 0) {
        throw std::runtime_error("no cupsd at /usr/sbin/cupsd (tools/ensure-deps.sh installs it)");
    }
    WriteConfiguration(queues);
    PointLibcupsAt(Socket());
    Start();
}

// Does nothing more when the test has already called Stop. dir_ is destroyed after this body, so
// the daemon has ended before its directory object goes.
CupsScheduler::~CupsScheduler() {
    Stop();
}

std::string CupsScheduler::Socket() const {
    return dir_.File("cupsd.sock");
}

// Lays out the directory tree, the capture backend and the three configuration files that Start's
// cupsd reads. The paths written into cups-files.conf must match the folders created here.
void CupsScheduler::WriteConfiguration(const std::vector<Queue>& queues) const {
    const fs::path root = dir_.Path();
    // Making bin/backend also makes bin, which the links below need as their parent. The backend
    // folder is a real one, not a link, so that the capture script can be put in it.
    for (const char* sub : {"conf/ppd", "spool", "tmp", "cache", "state", "log", "bin/backend"}) {
        fs::create_directories(root / sub);
    }
    // The scheduler's own helpers, and the capture backend beside them. A
    // backend only root may run is run as root, so it can write here.
    for (const char* sub : {"daemon", "filter", "notifier", "monitor"}) {
        if (fs::exists(fs::path("/usr/lib/cups") / sub)) {
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, root / "bin" / sub);
        }
    }
    const std::string backend = (root / "bin/backend/capture").string();
    WriteBytes(backend, kCaptureBackend);
    // Replacing sets the mode to exactly 0700. Adding the owner's bits would keep any group or
    // other bits the file was created with, and cupsd looks at those when it chooses the user to
    // run a backend as.
    fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);

    const std::string r = root.string();
    WriteBytes(dir_.File("conf/cups-files.conf"), "FileDevice Yes\n"
                                                  "ServerRoot " +
                                                      r +
                                                      "/conf\n"
                                                      "RequestRoot " +
                                                      r +
                                                      "/spool\n"
                                                      "TempDir " +
                                                      r +
                                                      "/tmp\n"
                                                      "CacheDir " +
                                                      r +
                                                      "/cache\n"
                                                      "StateDir " +
                                                      r +
                                                      "/state\n"
                                                      "ServerBin " +
                                                      r +
                                                      "/bin\n"
                                                      "DataDir /usr/share/cups\n"
                                                      "AccessLog " +
                                                      r +
                                                      "/log/access_log\n"
                                                      "ErrorLog " +
                                                      r +
                                                      "/log/error_log\n"
                                                      "PageLog " +
                                                      r +
                                                      "/log/page_log\n"
                                                      "User lp\nGroup lp\nSystemGroup root\n"
                                                      // Its files need not outlive a crash of
                                                      // the machine.
                                                      "SyncOnClose No\n");
    // The policy asks for no authentication, so the pause request from StopQueue goes through
    // without credentials. The debug level gives Log more to show when a test fails.
    WriteBytes(dir_.File("conf/cupsd.conf"),
               "Listen " + Socket() +
                   "\n"
                   "LogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                   "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                   "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    std::string printers;
    // A default queue "q" with paper "A4" gets the folder out/q, the driver conf/ppd/q.ppd and a
    // DefaultPrinter entry that is Idle and accepting. The folder must exist beforehand: the
    // backend does not create it, and WaitForJobs lists it even before the first job. The name
    // serves as file name and queue name alike, so it must be valid as both.
    for (const Queue& queue : queues) {
        const fs::path out = root / "out" / queue.name;
        fs::create_directories(out);
        // cupsd finds a queue's driver by its file name, and a queue without such a file is raw.
        if (!queue.paper.empty()) {
            WriteBytes(dir_.File("conf/ppd/" + queue.name + ".ppd"), PdfQueueDriver(queue.paper));
        }
        printers += std::string(queue.isDefault ? "<DefaultPrinter " : "<Printer ") + queue.name +
                    ">\n"
                    "DeviceURI capture:" +
                    out.string() +
                    "\n"
                    "State " +
                    (queue.stopped ? "Stopped" : "Idle") +
                    "\n"
                    "Accepting " +
                    (queue.refusing ? "No" : "Yes") +
                    "\nShared No\n"
                    "</Printer>\n";
    }
    WriteBytes(dir_.File("conf/printers.conf"), printers);
}

// Forks cupsd and returns once its socket takes connections. The path strings are built before the
// fork so that the child has only system calls to make before exec, which stays sound even if
// another thread held a lock at the fork.
void CupsScheduler::Start() {
    const std::string conf = dir_.File("conf/cupsd.conf");
    const std::string files = dir_.File("conf/cups-files.conf");
    const std::string log = dir_.File("log/stdout");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("cannot start cupsd");
    }
    if (pid_ == 0) {
        // Ends with the test process, however that ends, held still or not.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would come.
        // A changed parent id shows that case.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        // Truncated at each start, so after a Restart this file holds the new process's output
        // alone. The -f below keeps cupsd in the foreground, so that pid_ stays the daemon's own
        // id.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!Answers(Socket())) {
        int status = 0;
        // This wait also reaps the child. pid_ is cleared at once because the kernel may give the
        // number to another process, which a later Stop would then signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("cupsd ended at start:\n" + Log());
        }
        // Stopping first reaps the child, which no destructor would do after a throw from the
        // constructor, and lets the log take in its last lines.
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("cupsd did not answer within 10 s:\n" + Log());
        }
        std::this_thread::sleep_for(10ms);
    }
}

// Asks cupsd to end, waits up to 10 seconds and then kills it. On return the child has been reaped
// and pid_ is -1, so a second call returns at once.
void CupsScheduler::Stop() {
    if (pid_ < 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    ::kill(pid_, SIGCONT); // a scheduler held still takes its SIGTERM only then
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    // waitpid gives 0 while the child still runs; its id or an error ends the loop.
    for (int waited = 1; ::waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        // A SIGTERM that comes while cupsd is busy is seen only when its
        // next wait ends, a second later: it is told again.
        constexpr int kTellAgain = 10;
        // Counting from 1 with 10 ms pauses, rounds 10, 20, 30 and so on signal again, about every
        // 100 ms.
        if (waited % kTellAgain == 0) {
            ::kill(pid_, SIGTERM);
        }
        std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
}

// The directory, and so the spool and the socket path, stays the same; libcups need not be pointed
// anew. A socket file left by the old process refuses connections, so Start still waits for the
// new one.
void CupsScheduler::Restart() {
    Stop();
    Start();
}

// The check matters: kill with -1 would signal every process this one is permitted to signal.
// While cupsd is stopped, the kernel still queues connections on its listening socket.
void CupsScheduler::Pause() {
    if (pid_ > 0) {
        ::kill(pid_, SIGSTOP);
    }
}

void CupsScheduler::Resume() {
    if (pid_ > 0) {
        ::kill(pid_, SIGCONT);
    }
}

namespace {

// A connection of the test's own to the scheduler's socket.
class Connection {
public:
    // A host that begins with a slash is taken as a domain socket, so the port is 0. The connect
    // is blocking with a limit of 10000 ms. Having its own connection leaves the one libcups keeps
    // for the thread alone.
    explicit Connection(const std::string& socket)
        : http_(httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000,
                             nullptr)) {
        if (http_ == nullptr) {
            throw std::runtime_error("cannot reach the test's cupsd at " + socket);
        }
    }
    // A copy would close the same http_t twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { httpClose(http_); }
    [[nodiscard]] http_t* Get() const { return http_; }

private:
    http_t* http_;
};

} // namespace

// Sends the pause operation as root and throws with the scheduler's own message if it is refused.
void CupsScheduler::StopQueue(const std::string& queue) const {
    const Connection http(Socket());
    ipp_t* request = ippNewRequest(IPP_OP_PAUSE_PRINTER);
    // The path part selects the queue; the host name is only part of the URI, as the request
    // travels over the connection opened above.
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
    // cupsDoRequest frees the request itself, so only the response is left to delete. A null
    // response is harmless to ippDelete, and the status is kept for cupsLastError.
    ippDelete(cupsDoRequest(http.Get(), request, "/admin/"));
    // The IPP success codes end at this value; anything greater is an error.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        throw std::runtime_error("cannot stop queue " + queue + ": " + cupsLastErrorString());
    }
}

std::vector<int> CupsScheduler::UnfinishedJobs(const std::string& queue) const {
    const Connection http(Socket());
    cups_job_t* jobs = nullptr;
    // The 0 asks for every user's jobs, not just those of the user running the test.
    const int count = cupsGetJobs2(http.Get(), &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    std::vector<int> ids;
    // A failed query gives a count of -1. Without the max the cast would turn that into an
    // enormous size; with it the loop is skipped and the list comes back empty.
    ids.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ids.push_back(jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    return ids;
}

std::vector<CupsScheduler::JobState> CupsScheduler::JobStates(const std::string& queue) const {
    const Connection http(Socket());
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http.Get(), &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, JobState>> found;
    found.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // The cast holds because the enumerators carry the same numbers as the IPP job states, 3
        // to 9.
        found.emplace_back(jobs[i].id, static_cast<JobState>(jobs[i].state));
    }
    cupsFreeJobs(count, jobs);
    // Pairs sort by id first. Job 12 completed and job 11 cancelled come out as Cancelled,
    // Completed, whatever order the scheduler listed them in.
    std::sort(found.begin(), found.end());
    std::vector<JobState> states;
    states.reserve(found.size());
    for (const auto& [id, state] : found) {
        states.push_back(state);
    }
    return states;
}

// Watches the capture folder, not the scheduler, so it works while cupsd is paused or stopped. The
// folder is read before the deadline is tested, so even a limit of zero gets one look. More than
// count jobs may come back if more have arrived.
std::vector<CupsScheduler::Job> CupsScheduler::WaitForJobs(const std::string& queue,
                                                           std::size_t count,
                                                           std::chrono::milliseconds limit) const {
    const fs::path out = dir_.Path() / "out" / queue;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<int> ids;
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            // For job 7 the folder can hold job-7.title, .job-7 and job-7. Only the last passes,
            // and the backend renames it into place after writing the title, so both files are
            // whole by then. The number after the four characters of the prefix is the id.
            if (name.starts_with("job-") && name.find('.') == std::string::npos) {
                ids.push_back(std::stoi(name.substr(4)));
            }
        }
        if (ids.size() >= count || std::chrono::steady_clock::now() > deadline) {
            // Directory order is unspecified, and sorting numbers puts 9 before 10, which sorting
            // names would not.
            std::sort(ids.begin(), ids.end());
            std::vector<Job> jobs;
            for (int id : ids) {
                const std::string base = (out / ("job-" + std::to_string(id))).string();
                jobs.push_back({ReadBytes(base + ".title"), ReadBytes(base)});
            }
            return jobs;
        }
        std::this_thread::sleep_for(20ms);
    }
}

std::string CupsScheduler::Log() const {
    std::string log;
    for (const char* name : {"log/stdout", "log/error_log"}) {
        if (fs::exists(dir_.File(name))) {
            log += ReadBytes(dir_.File(name));
        }
    }
    constexpr std::size_t kTail = 4000;
    // Keeps the end, where a failure shows: of 5000 bytes the first 1000 are dropped. error_log is
    // appended last, so a long one pushes out the stdout part.
    return log.size() > kTail ? log.substr(log.size() - kTail) : log;
}

// Nothing here binds this socket name, so connections fail at once rather than hang, unlike those
// to SilentScheduler.
void UseNoScheduler(const TempDir& dir) {
    PointLibcupsAt(dir.File("no-cupsd.sock"));
}

// The socket is listening before the fork, so a client can connect as soon as the constructor
// returns, even if the child has not reached accept yet.
SilentScheduler::SilentScheduler() {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Socket().copy(address.sun_path, sizeof address.sun_path - 1);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0) {
        throw std::runtime_error("cannot make the silent scheduler's socket");
    }
    const pid_t parent = ::getpid();
    holder_ = ::fork();
    if (holder_ < 0) {
        throw std::runtime_error("cannot start the silent scheduler");
    }
    if (holder_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(0);
        }
        // Accepted and held: what the connections send is never read.
        std::vector<int> held;
        for (;;) {
            // Each descriptor is kept open on purpose: closing it would give the client an end of
            // file, which it could tell from silence.
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection >= 0) {
                held.push_back(connection);
            }
        }
    }
    PointLibcupsAt(Socket());
}

// The child's loop has no end of its own, so it is killed and then reaped. Its held connections
// close with it, which releases clients still waiting on them.
SilentScheduler::~SilentScheduler() {
    if (holder_ > 0) {
        ::kill(holder_, SIGKILL);
        ::waitpid(holder_, nullptr, 0);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string SilentScheduler::Socket() const {
    return dir_.File("silent.sock");
}

} // namespace larkspan::testing
