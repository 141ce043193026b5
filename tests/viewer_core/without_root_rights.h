#pragma once
// Folder rights bind root too while this lives: the calling thread gives up
// the capabilities that let root write where the mode bits say no, and takes
// them back at the end. Lets a test of a read-only folder run as root.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutRootRights {
  public:
    WithoutRootRights() {
        if (::geteuid() != 0 || !Get(saved_)) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) reduced[0].effective &= ~(1u << cap);
        dropped_ = Set(reduced);
    }
    ~WithoutRootRights() {
        if (dropped_) Set(saved_);
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

  private:
    static bool Get(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool Set(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};
