#pragma once

// What the remote console's MQTT tests share: the log lines the code under
// test wrote, and a raw MQTT peer on a loopback socket that writes and reads
// exact bytes (the codec's own framing is what is under test, so the peer
// frames by hand).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

class LogCapture
{
public:
    LogCapture()
    {
        sLines().clear();
        mPrevious = qInstallMessageHandler(&LogCapture::handler);
        sPrevious() = mPrevious;
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }

    static QStringList& sLines()
    {
        static QStringList lines;
        return lines;
    }
    int count(const QString& needle) const
    {
        int n = 0;
        for (const QString& line : std::as_const(sLines()))
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
    QStringList matching(const QString& needle) const
    {
        QStringList out;
        for (const QString& line : std::as_const(sLines()))
            if (line.contains(needle))
                out.append(line);
        return out;
    }

private:
    static QtMessageHandler& sPrevious()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        sLines().append(text);
        if (sPrevious())
            sPrevious()(type, context, text);
    }
    QtMessageHandler mPrevious = nullptr;
};

// Hand-made framing: one length byte is enough for the small test packets.
inline QByteArray mqttString(const QByteArray& text)
{
    QByteArray out;
    out.append(static_cast<char>(text.size() >> 8));
    out.append(static_cast<char>(text.size() & 0xFF));
    return out + text;
}

inline QByteArray mqttFrame(quint8 first, const QByteArray& body)
{
    Q_ASSERT(body.size() < 128);
    return QByteArray(1, static_cast<char>(first)) + char(body.size()) + body;
}

// A socket whose reads are gathered, so a test can wait for exact bytes.
class RawPeer
{
public:
    explicit RawPeer(QTcpSocket* socket) : mSocket(socket) {}
    QTcpSocket* socket() const { return mSocket; }
    void write(const QByteArray& bytes)
    {
        mSocket->write(bytes);
        mSocket->flush();
    }
    // Everything received so far.
    QByteArray& received()
    {
        mReceived += mSocket->readAll();
        return mReceived;
    }
    // Waits until the buffer starts with the bytes and takes them off.
    bool take(const QByteArray& bytes, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (received().size() < bytes.size() && !deadline.hasExpired())
            QTest::qWait(10);
        if (!received().startsWith(bytes)) {
            qWarning() << "expected" << bytes.toHex(' ') << "got" << received().toHex(' ');
            return false;
        }
        mReceived.remove(0, bytes.size());
        return true;
    }

private:
    QTcpSocket* mSocket;
    QByteArray mReceived;
};
