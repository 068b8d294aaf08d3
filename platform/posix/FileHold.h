#pragma once
// One running copy of the program per file: an advisory lock (flock) on a lock file beside the
// file, ".<name>.lock" in the folder of the file itself (through a symbolic link, the file it
// points to). Every path to that folder reaches the same lock file, and so does every user who
// may write there, as he must to replace the file. The holder writes its process number and host
// into the lock file, for the copy it keeps out to name.
//
// The kernel drops the lock of a process that dies, so a lock file left behind keeps nobody out;
// a holder that lets go removes its lock file while it still holds it, and one that finds it has
// locked a file removed meanwhile opens the path anew (as PortWriteLock does).
#include <string>

class FileHold {
public:
    enum class State {
        Held,            // this object holds the file
        HeldElsewhere,   // another holder has it (another process, or another object here)
        Failed           // no lock file could be made or locked (Error() says why)
    };

    // Tries to take the file at once; never waits.
    explicit FileHold(const std::string& path);
    // Lets go, removing the lock file.
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    State GetState() const { return state_; }
    bool Held() const { return state_ == State::Held; }
    // HeldElsewhere: the holder's process number and host as it wrote them; 0 and empty when it
    // has not written them yet (or could not).
    long OtherProcess() const { return otherProcess_; }
    const std::string& OtherHost() const { return otherHost_; }
    // Failed: the errno of the step that failed.
    int Error() const { return error_; }

    // Whether this holds the file at path, however the path reaches it.
    bool Covers(const std::string& path) const;

    static std::string LockFilePath(const std::string& path);

private:
    void Take();
    void ReadHolder(int fd);
    void WriteHolder() const;

    const std::string lockPath_;
    int fd_ = -1;
    State state_ = State::Failed;
    long otherProcess_ = 0;
    std::string otherHost_;
    int error_ = 0;
};

// This machine's host name, as a holder writes it.
std::string ThisHost();
