#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>

class QNetworkReply;
class QTimer;

// Gives asynchronous requests a deadline: a reply still running when its time
// is up is closed, so the owner's completion handler runs with a cancelled
// reply instead of waiting for ever. Replies are not owned.
class NetworkReplyTimeout : public QObject
{
    Q_OBJECT

public:
    explicit NetworkReplyTimeout(QObject* parent = nullptr);

    // Arms a deadline of `milliseconds` for a running reply.
    void set(QNetworkReply* reply, int milliseconds);
    // Called by the owner's completion handler for every armed reply:
    // disarms the deadline and disposes of the reply.
    void replyCompleted(QNetworkReply* reply);

private:
    QHash<QNetworkReply*, QTimer*> mTimers;
};
