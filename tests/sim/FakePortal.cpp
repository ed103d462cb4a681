/*
 * Answers API requests with prepared replies and keeps a record of each request. Method and path
 * together form the key under which setReplies() stores a list and onRequest() finds it; a
 * responder, if set, can replace what was found. The answer is written from a timer, so that it
 * can be delayed.
 */
#include "tests/sim/FakePortal.h"

#include "tests/sim/HttpsRequests.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QTimer>
#include <QtNetwork/QSslSocket>

namespace {

// The path includes the query, so the same path with another query is another route.
QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

} // namespace

FakePortal::FakePortal(const TestPki& pki, QObject* parent) : QObject(parent)
{
    mServer.setSslConfiguration(pki.serverConfiguration());
    serveOneRequestEach(mServer, this, [this](QSslSocket* socket, const HttpsRequest& request) {
        onRequest(socket, request);
    });
}

bool FakePortal::listen()
{
    return listen(QHostAddress(QHostAddress::LocalHost), 0);
}

bool FakePortal::listen(const QHostAddress& address, quint16 port)
{
    return mServer.listen(address, port);
}

QString FakePortal::apiBase() const
{
    // Valid after listen(), which gives the port. The address is fixed, whatever address listen()
    // was given.
    return QStringLiteral("https://127.0.0.1:%1/v2").arg(mServer.serverPort());
}

void FakePortal::setReply(const QByteArray& method, const QString& path, const Reply& reply)
{
    setReplies(method, path, {reply});
}

void FakePortal::setReplies(const QByteArray& method, const QString& path,
                            const QList<Reply>& replies)
{
    // Replaces what is left of an earlier list for the route. An empty list leaves the route at
    // 404.
    mReplies.insert(routeKey(method, path), replies);
}

FakePortal::Reply FakePortal::json(const QByteArray& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return reply;
}

QList<FakePortal::Request> FakePortal::requests(const QByteArray& method, const QString& path) const
{
    QList<Request> found;
    for (const Request& r : mRequests)
        if (r.method == method && r.path == path)
            found.append(r);
    return found;
}

// The reply closes the connection.
void FakePortal::onRequest(QSslSocket* socket, const HttpsRequest& http)
{
    Request request;
    request.method = http.method;
    request.path = QString::fromUtf8(http.target);
    request.authorization = http.headers.value("x-authorization");
    request.contentType = http.headers.value("content-type");
    request.cookie = http.headers.value("cookie");
    request.body = http.body;
    mRequests.append(request);

    Reply reply;
    reply.status = 404;
    const auto route = mReplies.find(routeKey(request.method, request.path));
    // The last reply is copied and not taken out: with A and B set, three requests get A, B and B.
    if (route != mReplies.end() && !route->isEmpty())
        reply = route->size() > 1 ? route->takeFirst() : route->constFirst();
    if (mResponder) {
        // No value from the responder keeps the prepared reply, or the 404.
        if (std::optional<Reply> answer = mResponder(request))
            reply = *answer;
    }
    // Emitted before anything is written, and also for a request that never gets an answer.
    emit requestReceived();
    if (reply.never)
        return;

    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) +
                "\r\nConnection: close\r\n\r\n" + reply.body;
    // The socket is the timer's context: if it is destroyed during the delay, the lambda does not
    // run and cannot touch it. Even a delay of 0 goes through the event loop first.
    QTimer::singleShot(reply.delayMs, socket, [socket, response] {
        socket->write(response);
        socket->disconnectFromHost();
    });
}
