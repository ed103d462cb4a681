#pragma once

// A station's web server on a loopback port: answers the probe GET of
// /commonDataRead with a JSON body and takes the PUT of /firmware.bin. It
// can answer with an error status or not at all.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>

class StationServer : public QObject
{
public:
    QByteArray probeBody = QByteArrayLiteral("{\"pid\":\"C024\"}");
    int uploadStatus = 200;
    bool silent = false; // takes requests and never answers them

    QList<QByteArray> uploads; // bodies of the PUTs, in order
    int probes = 0;

    bool listen() { return mServer.listen(QHostAddress::LocalHost, 0); }
    bool isListening() const { return mServer.isListening(); }
    quint16 port() const { return mServer.serverPort(); }

    StationServer()
    {
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = mBuffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray header = buffer.left(headerEnd);
        qsizetype length = 0;
        for (const QByteArray& line : header.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        const QByteArray body = buffer.mid(headerEnd + 4);
        if (body.size() < length)
            return;
        mBuffers.remove(socket);
        const bool put = header.startsWith("PUT /firmware.bin ");
        if (put)
            uploads.append(body.left(length));
        else if (header.startsWith("GET /commonDataRead "))
            ++probes;
        if (silent)
            return;
        const int status = put ? uploadStatus : 200;
        const QByteArray answer = put ? QByteArray() : probeBody;
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      (status == 200 ? " OK" : " Internal Server Error") +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    QHash<QTcpSocket*, QByteArray> mBuffers;
};
