/*
 * Loads a plugin by name, trying the library search paths first and the private folder second.
 */
#include "platform/plugins/OwnPlugin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPluginLoader>

namespace OwnPlugin {

QObject* load(const char* name, QString* error)
{
    QPluginLoader loader(QString::fromLatin1(name));
    if (!loader.load()) {
        loader.setFileName(QCoreApplication::applicationDirPath() +
                           QLatin1String("/" TC_PRIVATEDIR_FROM_BIN "/") + QLatin1String(name));
    }
    // instance() loads the file itself if needed, so the second location is tried here.
    QObject* instance = loader.instance();
    if (!instance && error)
        *error = loader.errorString();
    return instance;
}

} // namespace OwnPlugin
