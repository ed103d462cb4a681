#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslServer>

class QSslSocket;
class TestPki;
struct HttpsRequest;

// A web server that hands out gateway console builds over HTTPS: a
// gateway's "/gui-v2/" folder, or an update server's folder per build. Each
// file can be given a named fault to exercise the downloader's failure paths.
class FakeConsoleHost : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        None,
        Stall,           // takes the request and never answers
        NotFound,        // 404
        ShortBody,       // announces the whole length, sends half, closes
        Close,           // closes the connection without an answer
        RedirectToLogin, // 302 to "/login", the way a gateway asks for a log-in
    };
    Q_ENUM(Fault)

    struct Request
    {
        QString path;
        QByteArray cookie;
        QByteArray acceptEncoding;
    };

    // A stand-in build: its files by name and the digest that names it.
    struct Build
    {
        QString digest;
        QHash<QString, QByteArray> files;
    };
    // A build whose module is `module`, offered both gzip-compressed and
    // plain, with the digest and size files and a few optional icons.
    static Build standInBuild(const QByteArray& module);
    static QByteArray gzip(const QByteArray& data);

    // `address` picks the loopback address (127.0.0.x); the certificate is
    // the test authority's, so only 127.0.0.1 passes verification.
    FakeConsoleHost(const TestPki& pki, const QHostAddress& address, QObject* parent = nullptr);
    // One that listens nowhere: a gateway's own web server hands it the
    // requests for its console folder once it has let them in.
    explicit FakeConsoleHost(QObject* parent = nullptr);

    bool listen();
    void close() { mServer.close(); }
    quint16 port() const { return mServer.serverPort(); }
    // "https://<address>:<port>" without a trailing slash.
    QString origin() const;

    // Files are served below `folder` ("/gui-v2/", "/orlin-gui/<digest>/").
    void serve(const QString& folder, const QHash<QString, QByteArray>& files);
    void removeFile(const QString& folder, const QString& name);
    // A fault for one file name, or for every file with the name "*".
    void setFault(const QString& name, Fault fault) { mFaults.insert(name, fault); }
    void clearFaults() { mFaults.clear(); }

    const QList<Request>& requests() const { return mRequests; }
    QStringList requestedPaths() const;
    void clearRequests() { mRequests.clear(); }

    // Answers one request and closes the connection.
    void respond(QSslSocket* socket, const HttpsRequest& http);

private:
    QSslServer mServer;
    QHostAddress mAddress;
    QHash<QString, QByteArray> mFiles; // by full path
    QHash<QString, Fault> mFaults;
    QList<Request> mRequests;
};
