#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class QLoggingCategory;
class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

// A request for data that the server stamps with a decimal "Last-Modified"
// number: a caller that already holds the stamp is told that nothing changed
// instead of taking the data again. The firmware feed and the portal's
// tables ask this way; each builds its own request (address, headers) and
// logs under its own category and tag.
class LastModifiedRequest
{
public:
    struct Handlers
    {
        std::function<void(QByteArray data, quint32 stamp)> onData;
        std::function<void()> onNotModified;
        std::function<void(QString error)> onError;
    };

    struct Log
    {
        const QLoggingCategory& category;
        const char* tag;
    };

    // Sends `method` (GET, a custom GET when there is a body, or POST; any
    // case). The answer's stamp equal to a non-zero `lastModified` calls
    // onNotModified; an answer without a stamp counts as stamp 0. Any other
    // method calls onError at once and returns false. An HTTPS request goes
    // out once its host resolves; one that does not calls onError with
    // "Host NAME not found", as the request itself would. The handlers run
    // in `context`'s thread and not after it is gone; `network` must outlive
    // `context`.
    static bool send(QNetworkAccessManager& network, const QNetworkRequest& request,
                     const QString& method, const QByteArray& body, quint32 lastModified,
                     QObject* context, Log log, Handlers handlers);

private:
    static void sendNow(QNetworkAccessManager& network, const QNetworkRequest& request,
                        const QString& verb, const QByteArray& body, quint32 lastModified,
                        QObject* context, Log log, Handlers handlers);
};
