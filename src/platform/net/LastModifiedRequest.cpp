#include "platform/net/LastModifiedRequest.h"

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <utility>

bool LastModifiedRequest::send(QNetworkAccessManager& network, const QNetworkRequest& request,
                               const QString& method, const QByteArray& body, quint32 lastModified,
                               QObject* context, Log log, Handlers handlers)
{
    QNetworkReply* reply = nullptr;
    const QString verb = method.toUpper();
    if (verb == QLatin1String("GET"))
        reply =
            body.isEmpty() ? network.get(request) : network.sendCustomRequest(request, "GET", body);
    else if (verb == QLatin1String("POST"))
        reply = network.post(request, body);
    if (!reply) {
        handlers.onError(QStringLiteral("Unsupported HTTP method: ") + method);
        return false;
    }
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, lastModified, log, handlers = std::move(handlers)] {
                         reply->deleteLater();
                         const QLoggingCategory& category = log.category;
                         if (reply->error() != QNetworkReply::NoError) {
                             qCDebug(category).noquote() << log.tag << "makeLastModifiedRequest"
                                                         << "ERROR" << reply->errorString();
                             handlers.onError(reply->errorString());
                             return;
                         }
                         bool ok = false;
                         quint32 stamp =
                             reply->rawHeader("Last-Modified").trimmed().toUInt(&ok, 10);
                         if (!ok)
                             stamp = 0;
                         if (lastModified != 0 && stamp == lastModified) {
                             qCDebug(category).noquote() << log.tag << "makeLastModifiedRequest"
                                                         << "No new data available."
                                                         << "serverLastModified" << stamp;
                             handlers.onNotModified();
                             return;
                         }
                         qCDebug(category).noquote() << log.tag << "makeLastModifiedRequest"
                                                     << "New data available"
                                                     << "serverLastModified" << stamp;
                         handlers.onData(reply->readAll(), stamp);
                     });
    return true;
}
