#pragma once

// What the benchmarks that start the program as a process share: the
// platform plugin, and an environment of fresh folders, so that no state of
// an earlier start carries over.

#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace FreshStart {

// QT_QPA_PLATFORM from the environment, offscreen when unset.
inline QString platform()
{
    const QString fromEnvironment = qEnvironmentVariable("QT_QPA_PLATFORM");
    return fromEnvironment.isEmpty() ? QStringLiteral("offscreen") : fromEnvironment;
}

// This process's environment with the platform above and settings, data,
// cache and temporary folders under `home`, and the first-frame report on.
inline QProcessEnvironment environment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform());
    const char* const folders[][2] = {{"XDG_CONFIG_HOME", "config"},
                                      {"XDG_DATA_HOME", "data"},
                                      {"XDG_CACHE_HOME", "cache"},
                                      {"TMPDIR", "tmp"}};
    for (const auto& [variable, name] : folders) {
        const QString path = home.filePath(QLatin1String(name));
        QDir().mkpath(path);
        env.insert(QLatin1String(variable), path);
    }
    env.insert(QStringLiteral("TAMSELO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    return env;
}

} // namespace FreshStart
