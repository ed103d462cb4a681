#pragma once

// What the fuzz targets on Qt objects share: the application object that
// event-loop passes need, made once, the check that turns a broken
// invariant into a crash the fuzzer reports, and Qt's messages silenced.

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>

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
// refuses would spend its time writing them. With every category off, the
// lines are not even put together.
inline void quiet()
{
    static const bool installed =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}),
         QLoggingCategory::setFilterRules(QStringLiteral("*=false")), true);
    (void)installed;
}

// Frees what the objects of an input left behind once they are gone, as the
// program's event loop would in time: their deferred deletions, and the
// single-shot timers they started, which Qt keeps until they fire. Left, these
// are freed during a later input, and libFuzzer, seeing an input end with
// more allocations than frees, scans the whole heap for leaks after it.
inline void endInput()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        const QObjectList pending = dispatcher->children();
        for (QObject* timer : pending)
            if (timer->inherits("QSingleShotTimer"))
                delete timer;
    }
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
