#include "app/shell/WebLinks.h"

#include "platform/version/TcQmlModules.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtQml/QQmlEngine>

WebLinks::WebLinks(QObject* parent) : QObject(parent) {}

void WebLinks::registerQmlSingleton()
{
    // The engine owns the instance it asks for.
    qmlRegisterSingletonType<WebLinks>(
        TcQmlModule::kByteArrayHelper, 1, 0, "WebLinks",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new WebLinks; });
}

bool WebLinks::open(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    emit notOpened(address);
    return false;
}
