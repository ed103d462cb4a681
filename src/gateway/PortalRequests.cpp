#include "gateway/PortalRequests.h"

#include <TcVersion.h>

#include "gateway/GatewayLog.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalEndpoints.h"
#include "gateway/PortalEnvironment.h"
#include "platform/net/LastModifiedRequest.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>

#include <iterator>
#include <utility>

namespace {

const char* const kHeaderAuthorization = "X-Authorization";
} // namespace

PortalRequests::PortalRequests(const PortalAccount& account, const PortalEnvironment& environment,
                               QObject* parent)
    : QObject(parent), mAccount(account), mEnvironment(environment)
{
}

QUrl PortalRequests::url(const QString& path) const
{
    return QUrl(PortalEndpoints::apiBase(mEnvironment.effective()) + path, QUrl::TolerantMode);
}

QNetworkRequest PortalRequests::request(const QString& path, const QString& authorization) const
{
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!authorization.isEmpty())
        request.setRawHeader(kHeaderAuthorization, authorization.toUtf8());
    // The acceptance environment sits behind HTTP authentication of its own;
    // the account's token travels in its own header beside it.
    const QByteArray basic = mEnvironment.basicAuthorization();
    if (!basic.isEmpty())
        request.setRawHeader("Authorization", basic);
    // A transfer that stalls this long is aborted, also for requests that
    // may run longer as a whole.
    request.setTransferTimeout(kReplyTimeoutMs);
    return request;
}

QNetworkRequest PortalRequests::tokenRequest(const QString& path) const
{
    return request(path, QStringLiteral("Token ") + mAccount.accessToken());
}

QNetworkReply* PortalRequests::get(const QString& path)
{
    return mNetwork.get(tokenRequest(path));
}

QNetworkReply* PortalRequests::postJson(const QString& path, const QJsonObject& body,
                                        QJsonDocument::JsonFormat format)
{
    return mNetwork.post(tokenRequest(path), QJsonDocument(body).toJson(format));
}

void PortalRequests::armTimeout(QNetworkReply* reply)
{
    mReplyTimeout.set(reply, kReplyTimeoutMs);
}

void PortalRequests::completed(QNetworkReply* reply)
{
    mReplyTimeout.replyCompleted(reply);
}

QString PortalRequests::errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

QString PortalRequests::pathId(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString PortalRequests::errorCode(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError ||
        !QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error))
        return QStringLiteral("#R0");
    return QStringLiteral("#R%1").arg(int(error));
}

QString PortalRequests::errorCode(QAbstractSocket::SocketError error)
{
    // Numbers shared with the network errors where the meaning is the same.
    static const int codes[] = {1,   2, 3,   12,  13,  4,   14,  15, 16, 17, 18, 19,
                                105, 6, 101, 102, 106, 103, 107, 21, 22, 23, 24};
    if (error == QAbstractSocket::UnknownSocketError)
        return QStringLiteral("#R99");
    if (error < 0 || int(error) >= int(std::size(codes)))
        return QStringLiteral("#R999");
    return QStringLiteral("#R%1").arg(codes[error]);
}

QString PortalRequests::errorMessage(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
        return tr("Cannot reach the server. Please check your internet connection.");
    case QAbstractSocket::RemoteHostClosedError:
        return tr("The server closed the connection unexpectedly. Please try again.");
    case QAbstractSocket::SocketAccessError:
        return tr("Access denied. Check your firewall or system permissions.");
    case QAbstractSocket::SocketResourceError:
        return tr("Too many connections. Try again later.");
    case QAbstractSocket::SocketTimeoutError:
        return tr("Connection timed out. Please check your internet connection and try again.");
    case QAbstractSocket::DatagramTooLargeError:
        return tr("The received data is too large to process.");
    case QAbstractSocket::NetworkError:
        return tr("A network error occurred. Check your connection or signal.");
    case QAbstractSocket::AddressInUseError:
        return tr("The connection is already in use by another application.");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return tr("The connection address is not available on this device. Please try again "
                  "later.");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return tr("This operation is not supported by your operating system.");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return tr("Proxy error detected. Please verify your network's proxy settings.");
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return tr("Secure connection failed. Ensure your system's date and time are correct.");
    case QAbstractSocket::TemporaryError:
        return tr("A temporary error occurred. Please wait a moment and try again.");
    default:
        return tr("An unexpected network error occurred. Please contact technical support.");
    }
}

bool PortalRequests::makeLastModifiedRequest(const QString& path, const QByteArray& body,
                                             const QString& method, quint32 lastModified,
                                             bool authenticated,
                                             std::function<void(QByteArray, unsigned int)> onData,
                                             std::function<void()> onNoNewData,
                                             std::function<void(QString)> onError)
{
    if (authenticated && !mAccount.isSignedIn()) {
        onError(QStringLiteral("Not signed into QPN"));
        return false;
    }
    if (authenticated && mAccount.accessToken().isEmpty()) {
        onError(QStringLiteral("No valid access token found"));
        return false;
    }
    QNetworkRequest portalRequest = request(
        path, authenticated ? QStringLiteral("Token ") + mAccount.accessToken() : QString());
    portalRequest.setRawHeader("User-Agent", TcVersion::kUserAgent);

    return LastModifiedRequest::send(
        mNetwork, portalRequest, method, body, lastModified, this, {lcKxGateway(), kLogTag},
        {std::move(onData), std::move(onNoNewData), std::move(onError)});
}
