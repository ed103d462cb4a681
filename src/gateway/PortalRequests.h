#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QAbstractSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "platform/net/NetworkReplyTimeout.h"

#include <functional>

class PortalAccount;
class PortalEnvironment;
class QJsonObject;

// The requests of the portal controller's parts to the portal's REST API:
// the address, the authorisation header of the signed-in account, the
// transfer and reply time-outs, and the "#R" codes and user texts of failed
// requests and broker connections. GUI thread only.
class PortalRequests : public QObject
{
    Q_OBJECT

public:
    // `account` and `environment` outlive this object; the account supplies
    // the access token, the environment the address and its HTTP credentials.
    PortalRequests(const PortalAccount& account, const PortalEnvironment& environment,
                   QObject* parent = nullptr);

    QNetworkAccessManager& network() { return mNetwork; }
    // The API address of `path` in the environment in use.
    QUrl url(const QString& path) const;
    // A request to the portal's API with the authorisation header (none when
    // empty) and a transfer time-out.
    QNetworkRequest request(const QString& path, const QString& authorization) const;
    // The same, authorised by the account's access token.
    QNetworkRequest tokenRequest(const QString& path) const;
    QNetworkReply* get(const QString& path);
    QNetworkReply* postJson(const QString& path, const QJsonObject& body,
                            QJsonDocument::JsonFormat format);

    // Arms the reply time-out; the reply's handler calls completed() for it.
    void armTimeout(QNetworkReply* reply);
    void completed(QNetworkReply* reply);
    // Arms the reply time-out and hands the finished reply to `handler`,
    // which calls completed() for it.
    template <typename Receiver>
    void whenFinished(QNetworkReply* reply, Receiver* receiver,
                      void (Receiver::*handler)(QNetworkReply*))
    {
        connect(reply, &QNetworkReply::finished, receiver,
                [receiver, reply, handler] { (receiver->*handler)(reply); });
        armTimeout(reply);
    }

    // A request with the caller's change mark: exactly one of the callbacks
    // runs, the error callback before a false return.
    bool makeLastModifiedRequest(const QString& path, const QByteArray& body, const QString& method,
                                 quint32 lastModified, bool authenticated,
                                 std::function<void(QByteArray, unsigned int)> onData,
                                 std::function<void()> onNoNewData,
                                 std::function<void(QString)> onError);

    static QString errorCode(QNetworkReply::NetworkError error);
    static QString errorCode(QAbstractSocket::SocketError error);
    static QString errorMessage(QAbstractSocket::SocketError error);
    // The enumerator's name, for the debug output.
    static QString errorName(QNetworkReply::NetworkError error);
    // Ids from the portal or from a link go into REST paths: a "/", "?" or
    // "#" in one must not reach another resource.
    static QString pathId(const QString& id);

    // The portal's environment of release builds and of the sign-in page.
    static constexpr int kProduction = 1;
    // The bracket tag of the portal's debug output.
    static constexpr const char* kLogTag = "[ QPN ]";
    // A reply still running after this long is aborted.
    static constexpr int kReplyTimeoutMs = 7500;

private:
    const PortalAccount& mAccount;
    const PortalEnvironment& mEnvironment;
    QNetworkAccessManager mNetwork;
    NetworkReplyTimeout mReplyTimeout;
};
