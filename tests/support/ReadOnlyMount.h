#pragma once
// Files a write is refused for, as the operator meets them. ReadOnlyMount: a real read-only file
// system, as a write-protected stick or a disk the system remounted after errors gives (a small
// tmpfs mounted on a fresh folder, filled while writable, then remounted read-only; unmounted at
// the end). UnwritableFiles: one file on such a file system, and one the user may not write on a
// writable one. Mounting needs the superuser's right (CI has it); without it nothing is made,
// and the test may skip.
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyMount {
public:
    ReadOnlyMount()
    {
        char folder[] = "/tmp/tz-readonly-XXXXXX";
        if (!mkdtemp(folder))
            return;
        path_ = folder;
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0777") == 0;
    }
    ~ReadOnlyMount()
    {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool Mounted() const { return mounted_; }
    // The mount's folder; files made in it before MakeReadOnly stay readable.
    const std::string& Path() const { return path_; }
    bool MakeReadOnly()
    {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

// Two files named `name` holding `text`: OnReadOnlySystem on a read-only file system, and
// WithoutRight in `writableFolder`, which anybody may then write, while nobody may write the file
// (the superuser aside: see OrdinaryUser in Unprivileged.h).
class UnwritableFiles {
    ReadOnlyMount mount_;   // made before the paths, which name its folder

public:
    UnwritableFiles(const std::string& writableFolder, const std::string& name, const std::string& text)
        : OnReadOnlySystem(mount_.Path() + "/" + name), WithoutRight(writableFolder + "/" + name)
    {
        if (!mount_.Mounted())
            return;
        std::ofstream(OnReadOnlySystem) << text;
        std::ofstream(WithoutRight) << text;
        made_ = mount_.MakeReadOnly() && chmod(writableFolder.c_str(), 0777) == 0 && chmod(WithoutRight.c_str(), 0444) == 0;
    }

    bool Made() const { return made_; }

    const std::string OnReadOnlySystem;
    const std::string WithoutRight;

private:
    bool made_ = false;
};
