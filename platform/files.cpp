#include "platform/files.h"

#include "platform/runtime_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace larkspan::platform {

namespace {

// Closes a descriptor when the operation that opened it ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a full disk can
    // show only here on some file systems).
    int Close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string HostPath(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ReadWholeFile(const std::string& path) {
    if (path.empty()) {
        throw RunTimeError(errors::BadFileName);
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseErrno(errno, ErrorContext::OpenForReading);
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

void ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
    if (path.empty() || path.back() == '/') {
        throw RunTimeError(errors::BadFileName);
    }
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file with mode 0600, so the data is never readable
    // by others, not even for a moment.
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    const std::string temporary(name.data());
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        RaiseErrno(error, ErrorContext::CreateOrWrite);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0 || fd.Close() != 0) {
        fail(errno);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(errno);
    }
    // Make the rename itself durable; the new content is in place either way.
    Descriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        ::fsync(directory.Get());
    }
}

bool FileReadable(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Non-blocking, so that a named pipe without a writer cannot hang the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A directory opens for reading here, but it is no file.
    struct stat status {};
    bool isFile = ::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    ::close(fd);
    return isFile;
}

} // namespace larkspan::platform
