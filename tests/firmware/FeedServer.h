#pragma once

// A loopback HTTPS server standing in for the online firmware feed and its
// file store. Each path answers with a route: a status, a body, headers,
// and the faults a real server shows (an answer cut off mid-body that never
// ends, a redirect, a run of server errors before it recovers). Certificates
// come from a test authority made at start.

#include "tests/sim/TestPki.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>

class FeedServer : public QObject
{
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Sends the headers and half the body, then nothing more.
        bool stall = false;
        // Answers 500 this many times before the route itself.
        int failuresFirst = 0;
    };

    explicit FeedServer(const QString& folder) : mPki(folder, QStringLiteral("feed"))
    {
        if (!mPki.error().isEmpty())
            return;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(
            QSslCertificate::fromPath(mPki.serverCertFile()).value(0));
        QFile key(mPki.serverKeyFile());
        if (key.open(QIODevice::ReadOnly))
            configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        mServer.setSslConfiguration(configuration);
        connect(&mServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection())
                serve(socket);
        });
        mServer.listen(QHostAddress::LocalHost);
    }

    ~FeedServer() override
    {
        for (const QPointer<QTcpSocket>& socket : std::as_const(mOpen))
            if (socket)
                socket->abort();
    }

    QString error() const { return mPki.error(); }
    bool listening() const { return mServer.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://localhost:%1%2").arg(mServer.serverPort()).arg(path));
    }
    // The client's trust: the system's authorities and the test one.
    QSslConfiguration clientConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(mPki.caFile());
        return configuration;
    }

    void setRoute(const QString& path, const Route& route) { mRoutes.insert(path, route); }
    int hits(const QString& path) const { return mHits.value(path); }
    QByteArray lastBody(const QString& path) const { return mBodies.value(path); }

private:
    void serve(QTcpSocket* socket)
    {
        mOpen.append(socket);
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray& buffer = mBuffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            qsizetype length = 0;
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            const QList<QByteArray> request = lines.value(0).split(' ');
            const QString path = QString::fromLatin1(request.value(1));
            mBodies.insert(path, buffer.mid(end + 4, length));
            mBuffers.remove(socket);
            answer(socket, path);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void answer(QTcpSocket* socket, const QString& path)
    {
        const int hit = ++mHits[path];
        Route route = mRoutes.value(path, Route{404, "not found", {}, false, 0});
        if (hit <= route.failuresFirst)
            route = Route{500, "busy", {}, false, 0};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        for (const auto& [name, value] : std::as_const(route.headers))
            head += name + ": " + value + "\r\n";
        if (!route.stall)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        if (route.stall) {
            socket->write(route.body.left(route.body.size() / 2));
            return;
        }
        socket->write(route.body);
        socket->disconnectFromHost();
    }

    TestPki mPki;
    QSslServer mServer;
    QHash<QString, Route> mRoutes;
    QHash<QString, int> mHits;
    QHash<QString, QByteArray> mBodies;
    QHash<QTcpSocket*, QByteArray> mBuffers;
    QList<QPointer<QTcpSocket>> mOpen;
};
