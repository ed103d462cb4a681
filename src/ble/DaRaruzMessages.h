#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class DaRaruzService;
class QDataStream;

// The messages of the request/response service: requests built as CBOR
// sequences and split so that every message fits one chunk, and a received
// chunk read message by message into the service's signals. A peer's chunk
// is untrusted: a parameter of the wrong kind ends its reading.
class DaRaruzMessages
{
public:
    using InstanceId = quint16;
    using PathIndex = qint32;

    // What reading asks of the service that owns it.
    struct Link
    {
        // The peer asked for the keep-alive register: answer it in time.
        std::function<void()> keepAliveHeard;
        // The peer answered the keep-alive.
        std::function<void()> keepAliveAnswered;
    };

    DaRaruzMessages(DaRaruzService& service, Link link);

    void getValues(InstanceId instance, const QList<quint16>& registers);
    // False when a value did not fit one chunk and was not sent.
    bool setValues(InstanceId instance, const QList<QPair<quint16, QByteArray>>& values);
    bool setValue(InstanceId instance, quint16 reg, const QByteArray& value);
    void getPathList(InstanceId instance);
    void getPathValues(InstanceId instance, const QList<PathIndex>& indexes);
    void setPathValues(InstanceId instance, const QList<QPair<PathIndex, QVariant>>& values);

    // Reads every message of one completed chunk and emits the service's
    // signals.
    void read(const QByteArray& chunk);

private:
    // Splits a list request so that each message fits one chunk; an entry
    // that alone does not fit is left out. Returns how many were left out.
    int sendList(quint8 opcode, InstanceId instance, const QList<QList<QByteArray>>& entries,
                 const QStringList& entryTexts);
    void readDeviceList(QDataStream& stream);

    DaRaruzService& mService;
    Link mLink;
};
