/*
 * Turns a failed or forbidden write into a reason by asking access() about the file, or its folder
 * when the file is missing, and passing through only errors other than missing rights.
 */
#include "platform/posix/WriteRefusal.h"

#include "platform/posix/SystemError.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the write needs the right: the file itself, or the folder a new one goes into.
std::string WrittenPlace(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return path;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "a.ini" has an empty parent, which means the working folder.
    return folder.empty() ? "." : folder;
}

} // namespace

std::string WriteFailureReason(const std::string& path, const std::string& libraryText)
{
    if (access(WrittenPlace(path).c_str(), W_OK) == 0)
        return libraryText;
    // errno is read straight after access fails; a read-only file system gives an error such as
    // EROFS, told in the system's words.
    const int error = errno;
    if (error == EACCES || error == EPERM)
        return libraryText;
    return SystemErrorText(error);
}

std::string RefusalToOverwrite(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || access(path.c_str(), W_OK) == 0)
        return {};
    return WriteFailureReason(path, SystemErrorText(EACCES));
}
