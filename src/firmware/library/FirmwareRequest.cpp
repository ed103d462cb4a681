#include "firmware/library/FirmwareRequest.h"

#include <TcVersion.h>

#include "firmware/formats/FirmwareLog.h"
#include "platform/net/LastModifiedRequest.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <utility>

namespace {

QString channelFor(const QString& appVersion)
{
    return appVersion.endsWith(QLatin1String("FF"), Qt::CaseInsensitive) ? QStringLiteral("release")
                                                                         : QStringLiteral("beta");
}

} // namespace

FirmwareRequest::FirmwareRequest(QObject* parent) : QObject(parent) {}

QByteArray FirmwareRequest::requestBody(const QString& appVersion)
{
    QJsonObject body;
    body.insert(QStringLiteral("feedChannel"), channelFor(appVersion));
    body.insert(QStringLiteral("tamseloConnectVersion"), appVersion);
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

bool FirmwareRequest::requestFirmware(const QString& appVersion, quint32 lastModified)
{
    bool idle = false;
    if (!mInProgress.compare_exchange_strong(idle, true)) {
        tcWarning(lcFirmwareRequest) << "Request already in progress";
        return false;
    }
    tcInfo(lcFirmwareRequest) << "Requesting firmware version:" << appVersion
                              << "lastModified:" << lastModified;
    tcDebug(lcFirmwareRequest) << "Using" << channelFor(appVersion) << "channel";
    const QByteArray body = requestBody(appVersion);
    tcDebug(lcFirmwareRequest).noquote() << "Request body:" << body;
    QMetaObject::invokeMethod(
        this, [this, body, lastModified] { sendFirmware(body, lastModified); },
        Qt::QueuedConnection);
    return true;
}

bool FirmwareRequest::requestReleaseNotes(const QString& appVersion)
{
    bool idle = false;
    if (!mInProgress.compare_exchange_strong(idle, true)) {
        tcDebug(lcFirmwareRequest) << "requestReleaseNotes"
                                   << "Request already in progress";
        return false;
    }
    const QByteArray body = requestBody(appVersion);
    tcDebug(lcFirmwareRequest).noquote() << "requestReleaseNotes"
                                         << "Request body:" << body;
    QMetaObject::invokeMethod(
        this, [this, body] { sendReleaseNotes(body); }, Qt::QueuedConnection);
    return true;
}

FirmwareRequest::ListReply FirmwareRequest::readList(const QByteArray& answer, const QString& key)
{
    ListReply reply;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return reply;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("success")) != QJsonValue(true)) {
        reply.result = ListReply::NotSuccessful;
        reply.error = object.value(QStringLiteral("error")).toVariant().toString();
        return reply;
    }
    reply.result = ListReply::List;
    reply.hasList = object.contains(key);
    reply.list = object.value(key).toArray();
    return reply;
}

void FirmwareRequest::sendFirmware(const QByteArray& body, quint32 lastModified)
{
    const bool sent = makeLastModifiedRequest(
        QStringLiteral("/firmwares"), body, QStringLiteral("GET"), lastModified,
        [this](const QByteArray& answer, quint32 stamp) {
            tcDebug(lcFirmwareRequest) << "Received response with lastModified:" << stamp;
            const ListReply reply = readList(answer, QStringLiteral("firmwares"));
            mInProgress = false;
            if (reply.result == ListReply::NoJson) {
                tcCritical(lcFirmwareRequest) << "Invalid JSON response";
                emit errorOccurred(QStringLiteral("Invalid JSON response"));
                return;
            }
            if (reply.result == ListReply::NotSuccessful) {
                tcWarning(lcFirmwareRequest) << "Request failed:" << reply.error;
                emit errorOccurred(QStringLiteral("Request was not successful"));
                return;
            }
            const QJsonArray& firmwares = reply.list;
            tcInfo(lcFirmwareRequest)
                << "Successfully received" << firmwares.size() << "firmware entries";
            emit firmwareListReceived(firmwares, stamp);
        },
        [this] {
            mInProgress = false;
            tcInfo(lcFirmwareRequest) << "No new firmware available";
            emit noNewFirmwareAvailable();
        },
        [this](const QString& error) {
            mInProgress = false;
            tcWarning(lcFirmwareRequest) << "Request error:" << error;
            emit errorOccurred(QStringLiteral("Error: ") + error);
        });
    if (!sent)
        mInProgress = false;
}

void FirmwareRequest::sendReleaseNotes(const QByteArray& body)
{
    const char* const where = "requestReleaseNotes";
    const bool sent = makeLastModifiedRequest(
        QStringLiteral("/firmwares/changelog"), body, QStringLiteral("GET"), 0,
        [this, where](const QByteArray& answer, quint32 stamp) {
            tcDebug(lcFirmwareRequest) << where << "Received response with lastModified:" << stamp;
            mInProgress = false;
            const ListReply reply = readList(answer, QStringLiteral("changelogs"));
            if (reply.result == ListReply::NoJson) {
                tcCritical(lcFirmwareRequest) << where << "Invalid JSON response";
                return;
            }
            if (reply.result == ListReply::NotSuccessful) {
                tcWarning(lcFirmwareRequest) << where << "Request failed:" << reply.error;
                return;
            }
            if (!reply.hasList) {
                tcWarning(lcFirmwareRequest) << where << "Request failed:"
                                             << "No 'changelogs' field in response";
                return;
            }
            const QJsonArray& notes = reply.list;
            if (notes.isEmpty()) {
                tcWarning(lcFirmwareRequest) << where << "Request failed:"
                                             << "No changelogs entries in response";
                return;
            }
            tcInfo(lcFirmwareRequest)
                << where << "Successfully received" << notes.size() << "release notes entries";
            emit releaseNotesListReceived(notes);
        },
        [this] { mInProgress = false; },
        [this, where](const QString& error) {
            mInProgress = false;
            tcWarning(lcFirmwareRequest) << where << "Request error:" << error;
            emit errorOccurred(QStringLiteral("Error: ") + error);
        });
    if (!sent)
        mInProgress = false;
}

bool FirmwareRequest::makeLastModifiedRequest(const QString& path, const QByteArray& body,
                                              const QString& method, quint32 lastModified,
                                              std::function<void(QByteArray, quint32)> onSuccess,
                                              std::function<void()> onNotModified,
                                              std::function<void(QString)> onError)
{
    QUrl url = mBase;
    url.setPath(mBase.path() + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(TcVersion::kUserAgent));
    if (mSslConfiguration)
        request.setSslConfiguration(*mSslConfiguration);
    request.setTransferTimeout(TransferTimeoutMs);
    return LastModifiedRequest::send(
        mNetwork, request, method, body, lastModified, this,
        {lcFirmwareRequest(), lcFirmwareRequestTag},
        {std::move(onSuccess), std::move(onNotModified), std::move(onError)});
}
