#include "platform/posix/FileHold.h"

#include "platform/posix/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>

namespace {

// A removed lock file has no name left; a lock on it keeps nobody out.
bool StillNamed(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

} // namespace

std::string ThisHost()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string FileHold::LockFilePath(const std::string& path)
{
    const std::string file = ReplacedFile(path);
    const auto slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return folder + "." + name + ".lock";
}

FileHold::FileHold(const std::string& path) : lockPath_(LockFilePath(path))
{
    Take();
}

FileHold::~FileHold()
{
    if (fd_ < 0)
        return;
    // Only the lock file this holds: the name may stand for a newer one by now.
    struct stat named {}, held {};
    if (state_ == State::Held && stat(lockPath_.c_str(), &named) == 0 && fstat(fd_, &held) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        unlink(lockPath_.c_str());
    close(fd_);
}

void FileHold::Take()
{
    for (;;) {
        // Another user's lock file may be his to write alone: a lock needs no right to write.
        fd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EACCES)
            fd_ = open(lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            if (!StillNamed(fd_)) {
                close(fd_);   // its holder let go and removed it as this opened it: anew
                continue;
            }
            state_ = State::Held;
            WriteHolder();
            return;
        }
        error_ = errno;
        if (error_ == EWOULDBLOCK) {
            state_ = State::HeldElsewhere;
            ReadHolder(fd_);
        }
        close(fd_);
        fd_ = -1;
        return;
    }
}

// "<process number> <host>\n"; a holder that has not finished writing it is named by nothing.
void FileHold::ReadHolder(int fd)
{
    char text[32 + HOST_NAME_MAX] = {};
    const ssize_t n = pread(fd, text, sizeof text, 0);
    if (n <= 0 || text[n - 1] != '\n')
        return;
    const std::string_view line(text, static_cast<size_t>(n - 1));
    const auto blank = line.find(' ');
    long process = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + std::min(blank, line.size()), process);
    if (blank == std::string_view::npos || error != std::errc() || end != line.data() + blank || process <= 0)
        return;
    otherProcess_ = process;
    otherHost_ = line.substr(blank + 1);
}

// Best effort: a lock file of another user's may be read-only to this one.
void FileHold::WriteHolder() const
{
    const std::string text = std::to_string(getpid()) + " " + ThisHost() + "\n";
    if (ftruncate(fd_, 0) == 0)
        (void)!pwrite(fd_, text.data(), text.size(), 0);
}

bool FileHold::Covers(const std::string& path) const
{
    struct stat named {}, held {};
    return state_ == State::Held && stat(LockFilePath(path).c_str(), &named) == 0 && fstat(fd_, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}
