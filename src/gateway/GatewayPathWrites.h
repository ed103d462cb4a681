#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class GatewayMirror;
class KxQItem;

// The writes by path a gateway mirror has sent and not yet seen answered.
// The gateway answers a write only by publishing the path again and says
// nothing when it refuses one, so each write is followed until its item
// leaves Storing: unanswered, the path is read back, and unanswered again
// the item goes Offline, so a refused write never looks stored. The mirror
// owns it. GUI thread only.
class GatewayPathWrites : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 5000;

    explicit GatewayPathWrites(GatewayMirror& mirror);

    // Follows a write of `item` of the child `deviceId` that was just sent.
    void follow(KxQItem* item, quint16 deviceId);

private:
    void onTimeout();

    struct PathWrite
    {
        QPointer<KxQItem> item;
        quint16 deviceId = 0;
        bool readBack = false;
    };

    GatewayMirror& mMirror;
    QList<PathWrite> mPending;
    QTimer mTimer;
};
