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

// Gives every client of `server` a minute to finish its TLS handshake. Qt's
// own default of 5 s cuts off a client whose thread a loaded machine held for
// a few seconds mid-handshake (a program starting its pages, say), and a test
// would then meet the stand-in's limit, not the program's own deadline.
void acceptSlowHandshakes(QSslServer& server);

// Serves `server`'s connections one request each, the way the fake servers
// answer: `handle` is called once per connection, when the head and the
// whole body are in, with the socket to answer on (a child of `owner`,
// deleted once disconnected). Further bytes on that connection are ignored.
// Its handshakes may be slow (acceptSlowHandshakes).
void serveOneRequestEach(QSslServer& server, QObject* owner,
                         std::function<void(QSslSocket*, const HttpsRequest&)> handle);
