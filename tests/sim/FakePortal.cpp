#include "FakePortal.h"

#include "TestPki.h"

#include <QtCore/QTimer>
#include <QtNetwork/QSslSocket>

namespace {

QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

} // namespace

FakePortal::FakePortal(const TestPki& pki, QObject* parent) : QObject(parent)
{
    mServer.setSslConfiguration(pki.serverConfiguration());
    connect(&mServer, &QSslServer::pendingConnectionAvailable, this, &FakePortal::onConnection);
}

bool FakePortal::listen()
{
    return mServer.listen(QHostAddress::LocalHost);
}

QString FakePortal::apiBase() const
{
    return QStringLiteral("https://127.0.0.1:%1/v2").arg(mServer.serverPort());
}

void FakePortal::setReply(const QByteArray& method, const QString& path, const Reply& reply)
{
    setReplies(method, path, {reply});
}

void FakePortal::setReplies(const QByteArray& method, const QString& path,
                            const QList<Reply>& replies)
{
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

void FakePortal::onConnection()
{
    while (mServer.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(mServer.nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        onReadyRead(socket);
    }
}

// One request per connection: the reply closes it.
void FakePortal::onReadyRead(QSslSocket* socket)
{
    QByteArray buffer = socket->property("kxBuffer").toByteArray() + socket->readAll();
    socket->setProperty("kxBuffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0 || socket->property("kxDone").toBool())
        return;

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.path = QString::fromUtf8(requestLine.value(1));
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "x-authorization")
            request.authorization = value;
        else if (name == "content-type")
            request.contentType = value;
        else if (name == "cookie")
            request.cookie = value;
    }
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("kxDone", true);
    mRequests.append(request);

    Reply reply;
    reply.status = 404;
    const auto route = mReplies.find(routeKey(request.method, request.path));
    if (route != mReplies.end() && !route->isEmpty())
        reply = route->size() > 1 ? route->takeFirst() : route->constFirst();
    if (mResponder) {
        if (std::optional<Reply> answer = mResponder(request))
            reply = *answer;
    }
    emit requestReceived();
    if (reply.never)
        return;

    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) +
                "\r\nConnection: close\r\n\r\n" + reply.body;
    QTimer::singleShot(reply.delayMs, socket, [socket, response] {
        socket->write(response);
        socket->disconnectFromHost();
    });
}
