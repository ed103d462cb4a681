/*
 * Reads one HTTP request per TLS connection and passes it to a handler together with its socket.
 * serveOneRequestEach() collects decrypted bytes per connection and tries parseHttpsRequest() on
 * the whole buffer after each arrival until it succeeds. Answering and closing are left to the
 * handler.
 */
#include "tests/sim/HttpsRequests.h"

#include <QtCore/QList>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>

#include <memory>

namespace {

// What one connection has read so far.
struct Connection
{
    QByteArray buffer;
    bool done = false;
};

} // namespace

// Returns false while the head or the body is incomplete. `request` may be partly filled by then,
// so callers pass a new one on each attempt.
bool parseHttpsRequest(const QByteArray& buffer, HttpsRequest* request)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request->method = requestLine.value(0);
    request->target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // Only the first colon separates, so "Host: a:8443" is stored as "host" with the value
        // "a:8443". Lines without a name are skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request->headers.insert(line.left(colon).trimmed().toLower(),
                                    line.mid(colon + 1).trimmed());
    }
    // Without the header the length is 0, and the request is complete once its head is.
    const qsizetype length = request->headers.value("content-length").toLongLong();
    // With the blank line at offset 100 and a length of 20, 124 bytes are needed; the 4 is the
    // blank line itself.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request->body = buffer.mid(headEnd + 4, length);
    return true;
}

void acceptSlowHandshakes(QSslServer& server)
{
    server.setHandshakeTimeout(60'000);
}

void serveOneRequestEach(QSslServer& server, QObject* owner,
                         std::function<void(QSslSocket*, const HttpsRequest&)> handle)
{
    acceptSlowHandshakes(server);
    QObject::connect(
        &server, &QSslServer::pendingConnectionAvailable, owner, [&server, owner, handle] {
            while (server.hasPendingConnections()) {
                auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection());
                if (!socket)
                    continue;
                socket->setParent(owner);
                // Shared, because the connected slot and the direct call below use separate copies
                // of `read` that must fill the same buffer.
                auto connection = std::make_shared<Connection>();
                auto read = [socket, connection, handle] {
                    if (connection->done)
                        return;
                    connection->buffer += socket->readAll();
                    HttpsRequest request;
                    if (!parseHttpsRequest(connection->buffer, &request))
                        return;
                    // Set before the handler runs, so that data arriving while it works does not
                    // start it again.
                    connection->done = true;
                    handle(socket, request);
                };
                QObject::connect(socket, &QSslSocket::readyRead, owner, read);
                QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
                // Picks up bytes that arrived before readyRead was connected.
                read();
            }
        });
}
