#pragma once

// What the fuzz targets on Qt objects share: the application object that
// event-loop passes need, made once, and the check that turns a broken
// invariant into a crash the fuzzer reports.

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzzkit {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The same, naming the invariant in the report.
inline void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

} // namespace fuzzkit
