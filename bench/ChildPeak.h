#pragma once

// The peak resident size of a forked child that runs `work`, in KiB, or -1
// (also when `work` ends the child with a status other than 0): less that of
// a child that runs nothing, the memory `work` took at its peak.

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline long childPeakKiB(const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}
