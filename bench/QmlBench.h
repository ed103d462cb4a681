#pragma once

// What the benchmarks of QML pages share: a page compiled from source inside
// the module's resource folder, and the loop that makes and drops it.
#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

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

} // namespace qmlbench
