#pragma once
// Holds the calling thread to file permissions and to exclusive opens of a terminal as an
// ordinary user is held, even where the tests run as the superuser (as CI does): the thread's
// effective capabilities, which let the superuser pass those checks, are lowered for the scope's
// life and raised again after. Only the calling thread is affected; the permitted set is kept.
#include <cerrno>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

class Unprivileged {
public:
    Unprivileged()
    {
        Call(SYS_capget, saved_);
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
            lowered[i] = {0, saved_[i].permitted, saved_[i].inheritable};
        Call(SYS_capset, lowered);
    }
    ~Unprivileged()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, saved_);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    static void Call(long call, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(call, &header, data) != 0)
            throw std::system_error(errno, std::generic_category(), "capabilities");
    }

    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3];
};

// Holds the calling thread to what the system tells an ordinary user who asks whether he may
// write a file (access(), which libraries ask before writing): the superuser is answered by his
// real identity whatever his effective capabilities, so the thread takes the identity of
// "nobody" for the scope's life (its real and effective user; the saved one stays, to come
// back). Only the calling thread is affected; an ordinary user running the tests stays himself.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        if (getuid() != 0)
            return;
        if (syscall(SYS_setresuid, kNobody, kNobody, -1) != 0)
            throw std::system_error(errno, std::generic_category(), "user");
        changed_ = true;
    }
    ~OrdinaryUser()
    {
        if (changed_)
            syscall(SYS_setresuid, 0, 0, -1);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static constexpr int kNobody = 65534;
    bool changed_ = false;
};
