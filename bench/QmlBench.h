#pragma once

// What the benchmarks of QML pages share: a page compiled from source inside
// the module's resource folder, and the loop that makes and drops it.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace qmlbench {

inline std::unique_ptr<QQmlComponent> compile(QQmlEngine& engine, const QByteArray& source,
                                              const char* name)
{
    auto c = std::make_unique<QQmlComponent>(&engine);
    c->setData(source, QUrl(QStringLiteral("qrc:/qml/") + QLatin1String(name)));
    if (!c->isReady())
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(c->errorString()));
    return c;
}

inline void create(benchmark::State& state, QQmlComponent& component)
{
    for (auto _ : state) {
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            state.SkipWithError("not created");
            return;
        }
        // Deferred starts (group wiring) run before the object goes.
        QCoreApplication::processEvents();
    }
}

// The process's resident memory now, from /proc; 0 where it cannot be read.
inline long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace qmlbench
