#pragma once
// A test's thread bound by files' permissions as a user is, root or not.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives this thread is bound by files' permissions as a user is: root's right to
// write anywhere is out of its effective set.
class TAsAUser {
public:
    TAsAUser()
    {
        FOk = Get(FCaps) && Set(FCaps, ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH));
    }
    ~TAsAUser()
    {
        if (FOk)
            Set(FCaps, ~0u);
    }
    TAsAUser(const TAsAUser&) = delete;
    TAsAUser& operator=(const TAsAUser&) = delete;
    bool Ok() const { return FOk; }

private:
    static bool Get(__user_cap_data_struct (&Caps)[2])
    {
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &head, Caps) == 0;
    }
    // The effective set as first read, less what Mask clears of its first word (the one that
    // holds the rights to read and write past permissions).
    static bool Set(const __user_cap_data_struct (&Caps)[2], unsigned Mask)
    {
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {Caps[0], Caps[1]};
        caps[0].effective &= Mask;
        return ::syscall(SYS_capset, &head, caps) == 0;
    }
    __user_cap_data_struct FCaps[2] = {};
    bool FOk = false;
};
