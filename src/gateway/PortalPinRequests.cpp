#include "gateway/PortalPinRequests.h"

#include "gateway/GatewayLog.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalRequests.h"

#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkReply>

#include <utility>

PortalPinRequests::PortalPinRequests(PortalRequests& requests, const PortalAccount& account)
    : mRequests(requests), mAccount(account)
{
}

bool PortalPinRequests::send(const char* call, const QByteArray& verb, const QUrlQuery& query,
                             const QByteArray& body, Success onSuccess, Error onError)
{
    if (!mAccount.isSignedIn())
        return false;
    QNetworkRequest request = mRequests.tokenRequest(
        QStringLiteral("/users/%1/serial-password-storage").arg(mAccount.userId()));
    QUrl url = request.url();
    url.setQuery(query);
    request.setUrl(url);
    // A portal that never answers must not hold the PIN synchronisation.
    request.setTransferTimeout(PortalRequests::kReplyTimeoutMs);
    if (verb == "DELETE") {
        // The serial numbers, never the PINs.
        qCCritical(lcKxGateway).noquote()
            << PortalRequests::kLogTag << QLatin1String(call) + QLatin1String("...")
            << url.toString();
    } else {
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << call << QLatin1String(call) + QLatin1String("...");
    }
    QNetworkReply* reply = mRequests.network().sendCustomRequest(request, verb, body);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
                         if (reply->error() != QNetworkReply::NoError)
                             onError(reply->errorString());
                         else
                             onSuccess(reply->readAll());
                         reply->deleteLater();
                     });
    return true;
}

bool PortalPinRequests::get(Success onSuccess, Error onError)
{
    return send("qpnGetPINs", "GET", QUrlQuery(), QByteArray(), std::move(onSuccess),
                std::move(onError));
}

bool PortalPinRequests::update(const QString& payload, Success onSuccess, Error onError)
{
    return send("qpnUpdatePINs", "POST", QUrlQuery(), payload.toUtf8(), std::move(onSuccess),
                std::move(onError));
}

bool PortalPinRequests::remove(const QList<QPair<QString, QDateTime>>& pins, Success onSuccess,
                               Error onError)
{
    QUrlQuery query;
    for (const auto& [serial, modified] : pins) {
        query.addQueryItem(QStringLiteral("serialNumbers[]"), serial);
        // A "+" of a zone would read as a blank on the server.
        query.addQueryItem(
            QStringLiteral("modificationDates[]"),
            modified.toString(Qt::ISODate).replace(QLatin1Char('+'), QLatin1String("%2B")));
    }
    return send("qpnDeletePINs", "DELETE", query, QByteArray(), std::move(onSuccess),
                std::move(onError));
}
