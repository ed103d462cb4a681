#pragma once

#include "gateway/OrlinGatewayDescription.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QHostAddress;
class QNetworkAccessManager;
class QNetworkReply;

// Fetches the UPnP description of a gateway found on the local network,
// only from the gateway's own address, without redirects or a proxy, and
// no larger or slower than a description is. A session owns one.
class OrlinGatewayDescriptionFetch : public QObject
{
    Q_OBJECT

public:
    // The description is small; anything longer or slower is not a gateway.
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 10000;

    using QObject::QObject;
    ~OrlinGatewayDescriptionFetch() override;

    // Starts fetching `location` for the gateway that answered from `host`;
    // a location elsewhere is not fetched.
    void fetch(const QString& location, const QHostAddress& host);

signals:
    // Only a whole, successful download is reported.
    void fetched(const OrlinGatewayDescription& description);

private:
    void finished();
    static QNetworkAccessManager& network();

    QPointer<QNetworkReply> mReply;
};
