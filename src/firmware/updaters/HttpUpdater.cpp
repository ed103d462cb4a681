#include "firmware/updaters/HttpUpdater.h"

#include "firmware/formats/FirmwareLog.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaEnum>
#include <QtNetwork/QHttp2Configuration>
#include <QtNetwork/QNetworkRequest>

namespace {

constexpr unsigned MaxFrameSize = 32768;
constexpr int SampleBytes = 5;

const char* errorName(QNetworkReply::NetworkError code)
{
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return name ? name : "UnknownError";
}

} // namespace

HttpUpdater::HttpUpdater(QObject* parent) : QObject(parent) {}

QString HttpUpdater::sample(const QByteArray& bytes, bool last)
{
    const QByteArray part = last ? bytes.right(SampleBytes) : bytes.left(SampleBytes);
    return QStringLiteral("0x") + QString::fromLatin1(part.toHex('\'').toUpper());
}

void HttpUpdater::uploadFileContent(const QUrl& url, const QByteArray& fileContent)
{
    if (fileContent.isEmpty()) {
        tcDebug(lcHttpUpload) << "uploadFileContent"
                              << "to" << url << "| No data to sent. File content: " << 0 << "bytes";
        return;
    }
    tcDebug(lcHttpUpload).noquote()
        << "uploadFileContent"
        << "to" << url.toString() << "| File content, size:" << fileContent.size()
        << "| Sample:" << sample(fileContent, false) << " ... " << sample(fileContent, true);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, fileContent.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QHttp2Configuration http2 = request.http2Configuration();
    http2.setMaxFrameSize(MaxFrameSize);
    request.setHttp2Configuration(http2);
    // A station that stops answering must not leave the update running.
    request.setTransferTimeout(transferTimeoutMs);

    QNetworkReply* reply = manager.put(request, fileContent);
    connect(reply, &QNetworkReply::finished, this, &HttpUpdater::onUploadHasFinished,
            Qt::QueuedConnection);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpUpdater::downloadProgress,
            Qt::QueuedConnection);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpUpdater::errorOccurred,
            Qt::QueuedConnection);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpUpdater::uploadProgress,
            Qt::QueuedConnection);
}

void HttpUpdater::uploadProgress(qint64 sent, qint64 total)
{
    if (total == 0)
        return;
    emit progress(int(sent * 100 / total));
}

void HttpUpdater::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    tcDebug(lcHttpUpload) << "downloadProgress"
                          << "| bytesReceived " << bytesReceived << " | bytesTotal" << bytesTotal;
}

void HttpUpdater::errorOccurred(QNetworkReply::NetworkError code)
{
    // Only logged: the reply's end reports the failure, so one failed
    // transfer yields one error and one failure acknowledgement.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    tcDebug(lcHttpUpload) << "errorOccurred" << errorName(code) << " | "
                          << (reply ? reply->errorString() : QString());
}

void HttpUpdater::onUploadHasFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        tcDebug(lcHttpUpload) << "onUploadHasFinished"
                              << "Error during file upload:" << errorName(reply->error()) << "-"
                              << reply->errorString();
        emit error(int(reply->error()));
        return;
    }
    tcDebug(lcHttpUpload) << "onUploadHasFinished"
                          << "File uploaded successfully";
    emit uploadFinished();
}
