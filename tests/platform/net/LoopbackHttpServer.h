/*
 * Serves canned HTTP answers from the test's own event loop, so a test must keep that loop running
 * while it waits. Bytes are gathered per socket until the request's headers are complete; then the
 * path is noted and either answered or put on the held list. Releasing sends the held answers, and
 * each connection is closed after its reply.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

// A minimal HTTP/1.1 server on 127.0.0.1 for the tests: answers GET from a
// table of paths, or holds a path's request unanswered until told to answer,
// so a test can see which requests are outstanding.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // for redirects
        bool hold = false;   // keep the request unanswered until release()
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr) : QObject(parent)
    {
        // No port is given, so the system picks a free one, and url() reads it back.
        mServer.listen(QHostAddress::LocalHost);
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            // One signal can stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onRead(socket); });
            }
        });
    }

    bool isListening() const { return mServer.isListening(); }
    QString url(const QString& path) const
    {
        // The path goes in last, so a percent sign in it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path);
    }
    void setAnswer(const QByteArray& path, const Answer& answer) { mAnswers.insert(path, answer); }
    // Paths requested so far, in order.
    QStringList requests() const { return mRequests; }
    int heldCount() const { return int(mHeld.size()); }
    void release()
    {
        // The list is copied and cleared first, then answered with holding switched off; otherwise
        // respond() would put each request straight back.
        const auto held = mHeld;
        mHeld.clear();
        for (const auto& [socket, path] : held)
            respond(socket, path, /*honourHold=*/false);
    }

private:
    void onRead(QTcpSocket* socket)
    {
        QByteArray& buffer = mBuffers[socket];
        buffer += socket->readAll();
        // A request may arrive in pieces. Until the blank line is there, the bytes stay in the
        // buffer for the next readyRead.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffer.remove(0, end + 4);
        // "GET /p.png?v=2 HTTP/1.1" yields "/p.png?v=2": the query is part of the key in the
        // answer table. value() gives an empty path if the line has no second word.
        const QByteArray path = requestLine.value(1);
        mRequests.append(QString::fromLatin1(path));
        respond(socket, path, /*honourHold=*/true);
    }

    void respond(QTcpSocket* socket, const QByteArray& path, bool honourHold)
    {
        const auto it = mAnswers.constFind(path);
        // A path without an entry gets a 404, so tests need not register missing pictures.
        Answer answer = it == mAnswers.constEnd() ? Answer{404, "not found", {}, false} : *it;
        if (honourHold && answer.hold) {
            mHeld.append(qMakePair(socket, path));
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        if (!answer.location.isEmpty())
            reply += "Location: " + answer.location + "\r\n";
        reply += "Content-Length: " + QByteArray::number(answer.body.size()) +
                 "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    QHash<QByteArray, Answer> mAnswers;
    QHash<QTcpSocket*, QByteArray> mBuffers;
    // The sockets are children of this object and are not deleted on disconnect, so these pointers
    // hold even after a client has gone.
    QList<QPair<QTcpSocket*, QByteArray>> mHeld;
    QStringList mRequests;
};
