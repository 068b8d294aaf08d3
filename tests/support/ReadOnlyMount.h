#pragma once
// A real read-only file system for a test, as a write-protected stick or a disk the system
// remounted after errors gives: a small tmpfs mounted on a fresh folder, filled while writable,
// then remounted read-only; unmounted at the end. Mounting needs the superuser's right (CI has
// it); Mounted() says whether it was given, so that a test may skip without it.
#include <cstdlib>
#include <string>
#include <sys/mount.h>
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
