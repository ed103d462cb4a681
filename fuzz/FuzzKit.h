#pragma once

// What the fuzz targets on Qt objects share: the application object that
// event-loop passes need, made once, the check that turns a broken
// invariant into a crash the fuzzer reports, and Qt's messages silenced.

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

// Silences Qt's messages once: a target whose code logs every input it
// refuses would spend its time writing them.
inline void quiet()
{
    static const bool installed =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    (void)installed;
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
