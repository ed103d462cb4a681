#pragma once

// One raw HTTP exchange with a server on this thread's event loop: the
// request goes out as given (any Host header, any bytes), and the answer is
// read until the server closes the connection.
#include <QtCore/QByteArray>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

namespace loopbackhttp {

struct Answer
{
    int status = 0;
    QByteArray head; // the status and header lines, as sent
    QByteArray body;
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

inline Answer exchange(quint16 port, const QByteArray& request, int timeoutMs = 30000,
                       const QHostAddress& address = QHostAddress::LocalHost)
{
    QTcpSocket socket;
    QByteArray all;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::connected, &socket,
                     [&socket, &request] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&socket, &all] { all += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&closed] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&closed] { closed = true; });
    socket.connectToHost(address, port);
    if (!QTest::qWaitFor([&closed] { return closed; }, timeoutMs))
        return {};
    all += socket.readAll();
    Answer answer;
    const qsizetype end = all.indexOf("\r\n\r\n");
    answer.head = all.left(end);
    answer.body = all.mid(end + 4);
    answer.status = answer.head.split(' ').value(1).toInt();
    return answer;
}

inline QByteArray get(const QByteArray& path, quint16 port, const QByteArray& method = "GET")
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\n\r\n";
}

} // namespace loopbackhttp
