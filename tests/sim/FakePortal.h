#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QSslServer>

#include <functional>
#include <optional>

class QSslSocket;
class TestPki;
struct HttpsRequest;

// The portal's REST API on loopback over HTTPS, with a certificate of a test
// authority. It records every request and answers each "METHOD path" with
// the reply set for it (404 otherwise). A reply may be held back, or never
// sent, to exercise the client's time-outs.
class FakePortal : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path; // with the query, as sent
        QByteArray authorization;
        QByteArray contentType;
        QByteArray cookie;
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool never = false;
    };

    explicit FakePortal(const TestPki& pki, QObject* parent = nullptr);

    bool listen();
    // On a chosen address and port, as a portal host of its own name.
    bool listen(const QHostAddress& address, quint16 port);
    // "https://127.0.0.1:<port>/v2", the API base clients are pointed at.
    QString apiBase() const;

    void setReply(const QByteArray& method, const QString& path, const Reply& reply);
    // Answers the requests in turn; the last reply stays for any further ones.
    void setReplies(const QByteArray& method, const QString& path, const QList<Reply>& replies);
    static Reply json(const QByteArray& body, int status = 200);
    // Asked first for every request, for a portal that keeps state; no reply
    // falls back to the ones set above.
    using Responder = std::function<std::optional<Reply>(const Request&)>;
    void setResponder(Responder responder) { mResponder = std::move(responder); }

    const QList<Request>& requests() const { return mRequests; }
    QList<Request> requests(const QByteArray& method, const QString& path) const;
    void clearRequests() { mRequests.clear(); }

signals:
    void requestReceived();

private:
    void onRequest(QSslSocket* socket, const HttpsRequest& http);

    QSslServer mServer;
    QHash<QString, QList<Reply>> mReplies;
    QList<Request> mRequests;
    Responder mResponder;
};

Q_DECLARE_METATYPE(FakePortal::Reply)
