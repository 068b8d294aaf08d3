#pragma once
// Whole-file reading and atomic replacement. A replaced file is either the old one or the new
// one, never a mixture or a stump: the new text goes to a temporary file in the same folder,
// reaches the disk (fsync), and only then takes the file's name; then the folder reaches the
// disk too, or a power cut could bring the old file back under the name.
//
// What fails is told by the system's reason in Russian (SystemError.h), after the step's own
// words where the caller's, which name the file, would not say it.
#include "platform/posix/FileDescriptor.h"

#include <functional>
#include <string>
#include <string_view>

enum class ReadResult { Ok, Missing, Failed };

// Opens the file for reading; -1, with errno set and `error` saying why, when it cannot be, a
// folder among them (EISDIR: a folder opens, but its reading fails only later).
int OpenToRead(const std::string& path, std::string* error = nullptr);

// Reads the whole file. Missing: no file at the path; Failed: it exists but cannot be read
// (a folder, no permission, an I/O error); `error` then says why.
ReadResult ReadWholeFile(const std::string& path, std::string& octets, std::string* error = nullptr);

// Replaces the file (through a symbolic link, the file it points to) with the octets, keeping
// its permissions; a new file gets those the user's umask gives (FileMode.h). Returns false and
// leaves the old file as it was when anything fails; `error` then says why.
bool WriteFileAtomically(const std::string& path, std::string_view octets, std::string* error = nullptr);

// The file a replacement of path really replaces: the file a symbolic link points to, else the
// path itself.
std::string ReplacedFile(const std::string& path);

// A file replaced by a text written in parts (a data file of years of readings). The text goes
// to a temporary file beside the target (the file a symbolic link points to), named
// ".<name>.Tavik_zuzid-XXXXXX" (six letters or digits), with the target's permissions, locked
// while it is written. Dropped uncommitted, the replacement leaves the target as it was and no
// temporary file.
//
// A process killed between writing and renaming (or a power cut) leaves its temporary file; the
// next replacement of the same target removes those no writer holds. No other file is touched,
// however alike its name.
class TFileReplacement {
public:
    explicit TFileReplacement(const std::string& path);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Removes the leftovers and makes the temporary file; false, with `error` saying why, when
    // it cannot be made.
    bool Open(std::string* error = nullptr);
    // The temporary file, open for writing, while the replacement is open; and its path, for a
    // writer that opens it by name (its text reaches the disk with the descriptor's sync all the same).
    int Descriptor() const { return file_.Get(); }
    const std::string& TemporaryPath() const { return temp_; }

    // How the folder's entries reach the disk after the rename; true when they did.
    using FolderSync = std::function<bool(const std::string& folder)>;
    // Brings the text to the disk, gives it the target's name and syncs the folder. False, with
    // `error` saying why, when a step fails: up to the rename the target stays as it was.
    bool Commit(std::string* error = nullptr, const FolderSync& syncFolder = SyncFolder);

    // fsync of the folder; a file system that cannot sync a folder counts as synced.
    static bool SyncFolder(const std::string& folder);

private:
    void RemoveLeftovers() const;

    std::string target_;
    std::string folder_;
    std::string name_;
    std::string temp_;
    FileDescriptor file_;
};
