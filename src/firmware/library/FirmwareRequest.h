#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QSslConfiguration>

#include <atomic>
#include <functional>
#include <optional>

// The online firmware feed's two requests, the firmware list and the
// release notes, turned into signals. Lives on the GUI thread; the firmware
// manager sends from its own thread and gets the signals queued. One
// request of either kind is out at a time.
class FirmwareRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr int TransferTimeoutMs = 30000;

    explicit FirmwareRequest(QObject* parent = nullptr);

    // The portal's REST base, ending in its API version path.
    void setBaseUrl(const QUrl& base) { mBase = base; }
    void setSslConfiguration(const QSslConfiguration& configuration)
    {
        mSslConfiguration = configuration;
    }

    // Any thread. False, with nothing sent, while a request is out.
    bool requestFirmware(const QString& appVersion, quint32 lastModified);
    bool requestReleaseNotes(const QString& appVersion);
    void stop() {}

    // One request to the portal's REST interface; the answer's decimal
    // Last-Modified stamp equal to a non-zero `lastModified` means not
    // modified. GUI thread.
    bool makeLastModifiedRequest(const QString& path, const QByteArray& body, const QString& method,
                                 quint32 lastModified,
                                 std::function<void(QByteArray, quint32)> onSuccess,
                                 std::function<void()> onNotModified,
                                 std::function<void(QString)> onError);

    static QByteArray requestBody(const QString& appVersion);

    // What one of the portal's answers says: the list it carries under its
    // key, or why it carries none.
    struct ListReply
    {
        enum Result { List, NoJson, NotSuccessful };
        Result result = NoJson;
        QJsonArray list;
        bool hasList = false; // the key is there
        QString error;        // the portal's reason, when NotSuccessful
    };
    static ListReply readList(const QByteArray& answer, const QString& key);

signals:
    void firmwareListReceived(QJsonArray firmwares, uint lastModified);
    void releaseNotesListReceived(QJsonArray releaseNotesList);
    void errorOccurred(QString error);
    void noNewFirmwareAvailable();

private:
    void sendFirmware(const QByteArray& body, quint32 lastModified);
    void sendReleaseNotes(const QByteArray& body);

    QNetworkAccessManager mNetwork;
    QUrl mBase;
    // Empty: the system's.
    std::optional<QSslConfiguration> mSslConfiguration;
    std::atomic_bool mInProgress{false};
};
