#include "gateway/OrlinGatewayDescriptionFetch.h"

#include "gateway/GatewayLog.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

QNetworkAccessManager& OrlinGatewayDescriptionFetch::network()
{
    // Shared by every session for the whole run. Descriptions come straight
    // from the gateway on the local network, never through a proxy.
    static QNetworkAccessManager* manager = [] {
        auto* m = new QNetworkAccessManager;
        m->setProxy(QNetworkProxy::NoProxy);
        return m;
    }();
    return *manager;
}

OrlinGatewayDescriptionFetch::~OrlinGatewayDescriptionFetch()
{
    if (mReply) {
        mReply->disconnect(this);
        mReply->abort();
        mReply->deleteLater();
    }
}

void OrlinGatewayDescriptionFetch::fetch(const QString& location, const QHostAddress& host)
{
    const QUrl url(location, QUrl::TolerantMode);
    if (!OrlinGatewayDescription::isOwnLocation(url, host)) {
        tcWarning(lcKxGateway) << "Description not on the answering host, not fetched"
                               << url.toDisplayString() << host.toString();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    // A redirect could lead anywhere; the description must come from the
    // gateway itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    mReply = network().get(request);
    connect(mReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if ((received > kMaxBytes || total > kMaxBytes) && mReply)
            mReply->abort();
    });
    connect(mReply, &QNetworkReply::finished, this, &OrlinGatewayDescriptionFetch::finished);
}

void OrlinGatewayDescriptionFetch::finished()
{
    QNetworkReply* reply = mReply;
    mReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        tcDebug(lcKxGateway) << "Could not download location xml"
                             << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                                    reply->error())
                             << status;
        return;
    }
    const QByteArray body = reply->read(kMaxBytes + 1);
    if (body.size() > kMaxBytes) {
        tcDebug(lcKxGateway) << "Could not download location xml"
                             << "too long";
        return;
    }
    emit fetched(OrlinGatewayDescription::parse(QString::fromUtf8(body)));
}
