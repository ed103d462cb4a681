/*
 * Sends a GET or POST and sorts the answer into new data, nothing new or an error by comparing a
 * numeric Last-Modified header with the stamp the caller holds. An https request to a named host
 * passes through a host look-up before sendNow; the others go there directly. The handlers are
 * moved along this path, and the context object ties both the look-up and the reply to the
 * caller's lifetime.
 */
#include "platform/net/LastModifiedRequest.h"

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <utility>

bool LastModifiedRequest::send(QNetworkAccessManager& network, const QNetworkRequest& request,
                               const QString& method, const QByteArray& body, quint32 lastModified,
                               QObject* context, Log log, Handlers handlers)
{
    // The upper-case form is what gets compared and passed on, so "post" works like "POST"; the
    // error text quotes the method as given.
    const QString verb = method.toUpper();
    if (verb != QLatin1String("GET") && verb != QLatin1String("POST")) {
        handlers.onError(QStringLiteral("Unsupported HTTP method: ") + method);
        return false;
    }
    const QUrl url = request.url();
    const QString host = url.host();
    // Plain HTTP loads no TLS libraries, and a host that is already an IP address has nothing to
    // look up.
    if (url.scheme() != QLatin1String("https") || !QHostAddress(host).isNull()) {
        sendNow(network, request, verb, body, lastModified, context, log, std::move(handlers));
        return true;
    }
    // An HTTPS request readies the TLS libraries before it looks its host up,
    // and a machine that cannot reach the server (an installer's laptop in
    // the field) asks again on every retry. So the host is looked up first:
    // the libraries load only once it resolves, and the request then finds
    // the address in the look-up cache.
    QHostInfo::lookupHost(
        host, context,
        [&network, request, verb, body, lastModified, context, log, host,
         handlers = std::move(handlers)](const QHostInfo& info) mutable {
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
                handlers.onError(QStringLiteral("Host %1 not found").arg(host));
                return;
            }
            sendNow(network, request, verb, body, lastModified, context, log, std::move(handlers));
        });
    // True means only that the method was accepted. A failed look-up or request is reported later
    // through onError.
    return true;
}

void LastModifiedRequest::sendNow(QNetworkAccessManager& network, const QNetworkRequest& request,
                                  const QString& verb, const QByteArray& body, quint32 lastModified,
                                  QObject* context, Log log, Handlers handlers)
{
    QNetworkReply* reply = nullptr;
    // get() takes no body, so a GET with one is sent as a custom request under the same verb.
    if (verb == QLatin1String("POST"))
        reply = network.post(request, body);
    else
        reply =
            body.isEmpty() ? network.get(request) : network.sendCustomRequest(request, "GET", body);
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, lastModified, log, handlers = std::move(handlers)] {
                         // Deletion waits for the event loop, so the reply can still be read below
                         // and is not destroyed inside its own signal.
                         reply->deleteLater();
                         // Log holds a reference and a plain pointer, so the category and the tag
                         // must outlive the request.
                         const QLoggingCategory& category = log.category;
                         if (reply->error() != QNetworkReply::NoError) {
                             qCDebug(category).noquote() << log.tag << "makeLastModifiedRequest"
                                                         << "ERROR" << reply->errorString();
                             handlers.onError(reply->errorString());
                             return;
                         }
                         bool ok = false;
                         // Only a plain decimal number that fits 32 bits counts: "1700000000" is
                         // kept, while a date in the usual HTTP form fails to parse and becomes 0.
                         quint32 stamp =
                             reply->rawHeader("Last-Modified").trimmed().toUInt(&ok, 10);
                         if (!ok)
                             stamp = 0;
                         // The test is for equality, not order: with 500 held, an answer stamped
                         // 400 is new data. A held stamp of 0 means nothing is held, so even an
                         // answer stamped 0 goes to onData.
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
}
