/*
 * Serves files over HTTPS, one answer per connection, and can spoil the answers on request.
 * serve() fills a map from full path to content; respond() records the request, looks up a fault
 * by file name and the content by path, and writes the answer. It runs for requests to the own
 * server and can also be called with another server's socket.
 */
#include "tests/sim/FakeConsoleHost.h"

#include "tests/sim/HttpsRequests.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QCryptographicHash>
#include <QtNetwork/QSslSocket>

#include <zlib.h>

namespace {

// `extra` goes straight before Content-Length, so it has to be whole header lines, each ending in
// "\r\n".
QByteArray answer(int status, const QByteArray& reason, const QByteArray& body,
                  const QByteArray& extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

} // namespace

QByteArray FakeConsoleHost::gzip(const QByteArray& data)
{
    // The zeroed allocator fields make zlib use its own default allocation.
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() is an upper limit for compressing in a single call, so one deflate() with
    // Z_FINISH is enough; the buffer is then cut to the bytes written.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

FakeConsoleHost::Build FakeConsoleHost::standInBuild(const QByteArray& module)
{
    Build build;
    // Taken over the uncompressed module, also for the build that is offered compressed. The
    // .sha256 file repeats it in the sha256sum layout, with two spaces before the name.
    build.digest =
        QString::fromLatin1(QCryptographicHash::hash(module, QCryptographicHash::Sha256).toHex());
    build.files.insert(
        QStringLiteral("index.html"),
        "<!doctype html><title>console</title><script src=\"qtloader.js\"></script>");
    build.files.insert(QStringLiteral("qtloader.js"), "// loader\n");
    build.files.insert(QStringLiteral("orlin-gui-v2.js"), "// console\n");
    build.files.insert(QStringLiteral("orlin-gui-v2.wasm"), module);
    build.files.insert(QStringLiteral("orlin-gui-v2.wasm.gz"), gzip(module));
    build.files.insert(QStringLiteral("orlin-gui-v2.wasm.sha256"),
                       build.digest.toLatin1() + "  orlin-gui-v2.wasm\n");
    build.files.insert(QStringLiteral("orlin-gui-v2.wasm.size"),
                       QByteArray::number(module.size()) + '\n');
    build.files.insert(QStringLiteral("icons/favicon.ico"), QByteArray(64, '\x01'));
    build.files.insert(QStringLiteral("icons/manifest.json"), "{}");
    return build;
}

FakeConsoleHost::FakeConsoleHost(const TestPki& pki, const QHostAddress& address, QObject* parent)
    : QObject(parent), mAddress(address)
{
    mServer.setSslConfiguration(pki.serverConfiguration());
    serveOneRequestEach(mServer, this, [this](QSslSocket* socket, const HttpsRequest& request) {
        respond(socket, request);
    });
}

FakeConsoleHost::FakeConsoleHost(QObject* parent) : QObject(parent) {}

bool FakeConsoleHost::listen()
{
    return mServer.listen(mAddress);
}

QString FakeConsoleHost::origin() const
{
    // The port is known only once listen() has succeeded, as the system picks a free one.
    return QStringLiteral("https://%1:%2").arg(mAddress.toString()).arg(mServer.serverPort());
}

void FakeConsoleHost::serve(const QString& folder, const QHash<QString, QByteArray>& files)
{
    // Folder and name are joined as they are, so the folder needs its closing slash: "/gui-v2/"
    // and "icons/favicon.ico" give "/gui-v2/icons/favicon.ico".
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        mFiles.insert(folder + it.key(), it.value());
}

void FakeConsoleHost::removeFile(const QString& folder, const QString& name)
{
    mFiles.remove(folder + name);
}

QStringList FakeConsoleHost::requestedPaths() const
{
    QStringList paths;
    for (const Request& r : mRequests)
        paths.append(r.path);
    return paths;
}

// Every answer closes the connection.
void FakeConsoleHost::respond(QSslSocket* socket, const HttpsRequest& http)
{
    Request request;
    request.path = QString::fromUtf8(http.target);
    request.cookie = http.headers.value("cookie");
    request.acceptEncoding = http.headers.value("accept-encoding");
    // Recorded before the fault is applied, so stalled and dropped requests are counted too.
    mRequests.append(request);

    // Faults go by the last part of the path: "/gui-v2/icons/favicon.ico" is looked up as
    // "favicon.ico", in whichever folder it is. An entry for the name goes before "*", so
    // Fault::None set for one file exempts it.
    const QString fileName = request.path.mid(request.path.lastIndexOf(QLatin1Char('/')) + 1);
    const Fault fault = mFaults.value(fileName, mFaults.value(QStringLiteral("*"), Fault::None));
    const auto file = mFiles.constFind(request.path);
    switch (fault) {
    case Fault::Stall:
        // The socket stays open with nothing written, which leaves the client waiting.
        return;
    case Fault::Close:
        socket->disconnectFromHost();
        return;
    case Fault::RedirectToLogin:
        socket->write(answer(302, "Found", "log in", "Location: /login\r\n"));
        socket->disconnectFromHost();
        return;
    case Fault::ShortBody:
        if (file != mFiles.constEnd()) {
            const QByteArray full = answer(200, "OK", *file);
            // Content-Length still names the full size: of a 100-byte body the last 50 bytes are
            // held back.
            socket->write(full.left(full.size() - file->size() / 2));
            socket->disconnectFromHost();
            return;
        }
        // A path that is not served has no body to shorten and gets the 404 below.
        break;
    case Fault::NotFound:
    case Fault::None:
        break;
    }
    if (fault == Fault::NotFound || file == mFiles.constEnd())
        socket->write(answer(404, "Not Found", "Not found"));
    else
        socket->write(answer(200, "OK", *file, "Content-Type: application/octet-stream\r\n"));
    socket->disconnectFromHost();
}
