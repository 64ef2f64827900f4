#pragma once
// For tests of what a full disk does: while one of these lives, this process cannot
// grow a file past `bytes` (writes past it fail with EFBIG, as they fail on a full file
// system with ENOSPC, instead of the signal ending the process). Only the soft limit is
// lowered, so it is raised again at the end.
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        applied = ::getrlimit(RLIMIT_FSIZE, &saved) == 0;
        previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = bytes;
        applied = applied && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isApplied() const { return applied; }

private:
    rlimit saved{};
    sighandler_t previousHandler = SIG_DFL;
    bool applied = false;
};
