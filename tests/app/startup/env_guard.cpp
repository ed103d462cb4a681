// Preloaded into the real program by run_environment.sh: reports every change
// to the environment made while the process has more than one thread. glibc's
// setenv may move the table that a getenv on another thread is walking, so
// such a change can crash the program at start-up, once in many runs.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

int threadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(tasks);
    return count;
}

void report(const char* call, const char* name)
{
    const int threads = threadCount();
    if (threads == 1)
        return;
    char line[512];
    const int length = std::snprintf(line, sizeof line, "ENV GUARD: %s(%s) with %d threads\n", call,
                                     name, threads);
    if (length > 0)
        (void)!write(STDERR_FILENO, line, static_cast<size_t>(length));
}

template <typename Function> Function next(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite)
{
    report("setenv", name);
    static const auto real = next<int (*)(const char*, const char*, int)>("setenv");
    return real(name, value, overwrite);
}

int unsetenv(const char* name)
{
    report("unsetenv", name);
    static const auto real = next<int (*)(const char*)>("unsetenv");
    return real(name);
}

int putenv(char* assignment)
{
    report("putenv", assignment);
    static const auto real = next<int (*)(char*)>("putenv");
    return real(assignment);
}

} // extern "C"
