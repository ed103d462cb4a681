#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

// Sends one firmware file to a station's web server as the body of an HTTP
// PUT and reports the transfer: percentage progress, then either completion
// or one error with the network layer's code. Knows nothing of devices or
// registers. GUI thread only.
class HttpUpdater : public QObject
{
    Q_OBJECT
public:
    // A transfer that moves no byte for this long is given up.
    static constexpr int DefaultTransferTimeoutMs = 30000;

    explicit HttpUpdater(QObject* parent = nullptr);

    void setTransferTimeout(int ms) { transferTimeoutMs = ms; }

    // Empty content is refused silently: no request, no signal.
    void uploadFileContent(const QUrl& url, const QByteArray& fileContent);

    // "0x0A'1B'2C'3D'4E": the first or last five bytes for the log.
    static QString sample(const QByteArray& bytes, bool last);

signals:
    void progress(int percent);
    void uploadFinished();
    // Once per failed transfer.
    void error(int networkError);

private:
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void errorOccurred(QNetworkReply::NetworkError code);
    void onUploadHasFinished();

    QNetworkAccessManager manager;
    int transferTimeoutMs = DefaultTransferTimeoutMs;
};
