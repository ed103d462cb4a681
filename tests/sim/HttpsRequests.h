#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <functional>

class QObject;
class QSslServer;
class QSslSocket;

// One request as a test server reads it: the request line's method and
// target (the path with its query, as sent), the headers by lower-case name
// and the body as long as Content-Length says.
struct HttpsRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// The request once `buffer` holds it whole; false while the head or the
// body is short.
bool parseHttpsRequest(const QByteArray& buffer, HttpsRequest* request);

// Serves `server`'s connections one request each, the way the fake servers
// answer: `handle` is called once per connection, when the head and the
// whole body are in, with the socket to answer on (a child of `owner`,
// deleted once disconnected). Further bytes on that connection are ignored.
void serveOneRequestEach(QSslServer& server, QObject* owner,
                         std::function<void(QSslSocket*, const HttpsRequest&)> handle);
