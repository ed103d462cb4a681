#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <functional>

class PortalAccount;
class PortalRequests;
class QUrlQuery;

// The account's PIN storage on the portal. False, with neither handler ever
// called, while signed out; otherwise exactly one handler runs, with the raw
// body or the error text.
class PortalPinRequests
{
public:
    using Success = std::function<void(QByteArray)>;
    using Error = std::function<void(QString)>;

    // Both outlive this object.
    PortalPinRequests(PortalRequests& requests, const PortalAccount& account);

    bool get(Success onSuccess, Error onError);
    bool update(const QString& payload, Success onSuccess, Error onError);
    bool remove(const QList<QPair<QString, QDateTime>>& pins, Success onSuccess, Error onError);

private:
    bool send(const char* call, const QByteArray& verb, const QUrlQuery& query,
              const QByteArray& body, Success onSuccess, Error onError);

    PortalRequests& mRequests;
    const PortalAccount& mAccount;
};
