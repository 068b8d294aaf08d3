/*
 * Reads whole files and replaces files through a locked temporary file next to the target. The
 * temporary is written, synced, renamed over the target, and then the folder is synced, so a
 * reader sees either the old text or the new one. TFileReplacement needs Open, then writes through
 * Descriptor, then Commit. Before Open makes its own temporary, it removes unlocked temporaries of
 * the same name left by earlier writers.
 */
#include "platform/posix/AtomicFile.h"

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/FileMode.h"
#include "platform/posix/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's reason, in Russian, after what the step adds when the caller's own words (which
// name the file) would not say it.
void SetError(std::string* error, const std::string& step = {})
{
    // errno is read here, so each caller calls this straight after the failing call.
    if (error)
        *error = step.empty() ? SystemErrorText(errno) : step + ": " + SystemErrorText(errno);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int OpenToRead(const std::string& path, std::string* error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // open with O_RDONLY succeeds on a folder, so a folder is closed again and reported as EISDIR.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)))
        return fd;
    if (fd >= 0) {
        close(fd);
        errno = EISDIR;
    }
    SetError(error);
    return -1;
}

std::string ReplacedFile(const std::string& path)
{
    struct stat st {};
    // A symbolic link is resolved, so the rename replaces the file it points to and keeps the
    // link. If resolving fails, the link's own path is used.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

ReadResult ReadWholeFile(const std::string& path, std::string& octets, std::string* error)
{
    octets.clear();
    const FileDescriptor file(OpenToRead(path, error));
    // A missing file has its own result, and the error text is cleared.
    if (file.Get() < 0 && errno == ENOENT) {
        if (error)
            error->clear();
        return ReadResult::Missing;
    }
    if (file.Get() < 0)
        return ReadResult::Failed;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error);
            // Anything read before a failure is dropped, so the caller never holds part of a file.
            octets.clear();
            return ReadResult::Failed;
        }
        octets.append(buffer, static_cast<size_t>(n));
    }
    return ReadResult::Ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view octets, std::string* error)
{
    TFileReplacement file(path);
    if (!file.Open(error))
        return false;
    if (!WriteAll(file.Descriptor(), octets)) {
        SetError(error);
        return false;
    }
    return file.Commit(error);
}

namespace {

const std::string kTemporaryMark = ".Tavik_zuzid-";
constexpr size_t kTemporaryLetters = 6;   // what mkostemp puts for its XXXXXX

// ".<name>.Tavik_zuzid-" followed by exactly six letters or digits.
bool IsTemporaryOf(std::string_view entry, const std::string& name)
{
    const size_t stem = 1 + name.size() + kTemporaryMark.size();
    if (entry.size() != stem + kTemporaryLetters || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(stem), entry.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

} // namespace

TFileReplacement::TFileReplacement(const std::string& path) : target_(ReplacedFile(path)), folder_(FolderOf(target_))
{
    const auto slash = target_.rfind('/');
    name_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
}

TFileReplacement::~TFileReplacement()
{
    if (!temp_.empty())
        unlink(temp_.c_str());
}

bool TFileReplacement::Open(std::string* error)
{
    RemoveLeftovers();
    std::string temp = folder_ + "/." + name_ + kTemporaryMark + std::string(kTemporaryLetters, 'X');
    // mkostemp replaces the X's and creates the file exclusively. temp_ is set only once the file
    // exists, so the destructor never removes a name it did not make.
    file_.Reset(mkostemp(temp.data(), O_CLOEXEC));
    if (file_.Get() < 0) {
        SetError(error);
        return false;
    }
    temp_ = temp;
    // Held until the file has its name: another replacement's cleaning passes it by meanwhile
    // (all but the instant between making and locking it).
    if (flock(file_.Get(), LOCK_EX) != 0 || fchmod(file_.Get(), ModeForReplacing(target_)) != 0) {
        SetError(error, "временный файл \"" + temp_ + "\" не подготовлен");
        return false;
    }
    return true;
}

bool TFileReplacement::Commit(std::string* error, const FolderSync& syncFolder)
{
    // Synced before the rename, so after a power failure the name does not point at text that is
    // not yet on the disk.
    if (fsync(file_.Get()) != 0) {
        SetError(error);
        return false;
    }
    // Renamed while still locked, so that no other replacement takes it for a leftover.
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        SetError(error);
        return false;
    }
    // Cleared so the destructor does not remove the file that now carries the target's name.
    temp_.clear();
    file_.Reset();   // its text is on the disk already
    if (!syncFolder(folder_)) {
        SetError(error, "новый текст записан, но папка \"" + folder_ + "\" не сохранена на диск, и после сбоя питания "
                        "под этим именем может оказаться прежний файл");
        return false;
    }
    return true;
}

bool TFileReplacement::SyncFolder(const std::string& folder)
{
    FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return false;
    // EINVAL counts as success, because some file systems cannot sync a folder.
    return fsync(dir.Get()) == 0 || errno == EINVAL;
}

// A leftover is removed only while no writer holds its lock, and only when the name still is
// that file after the lock was taken.
void TFileReplacement::RemoveLeftovers() const
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder_.c_str()), closedir);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        if (!IsTemporaryOf(entry->d_name, name_))
            continue;
        const int at = dirfd(dir.get());
        // O_NOFOLLOW refuses a link and O_NONBLOCK stops a FIFO from blocking the open; only
        // regular files pass the check below.
        const FileDescriptor leftover(openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {}, named {};
        if (leftover.Get() < 0 || fstat(leftover.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            flock(leftover.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name is checked again after locking, because it may have been replaced by another
        // file between readdir and the lock.
        if (fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            unlinkat(at, entry->d_name, 0);
    }
}
