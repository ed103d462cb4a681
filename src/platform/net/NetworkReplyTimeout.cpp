#include "platform/net/NetworkReplyTimeout.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>

NetworkReplyTimeout::NetworkReplyTimeout(QObject* parent) : QObject(parent) {}

void NetworkReplyTimeout::set(QNetworkReply* reply, int milliseconds)
{
    if (!reply || !reply->isRunning())
        return;

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // A second arming replaces the table entry but leaves the earlier timer
    // running; whichever expires first closes the reply.
    mTimers.insert(reply, timer);

    // The reply is the context: a timer firing after the reply is gone does
    // nothing.
    connect(timer, &QTimer::timeout, reply, [reply]() {
        if (reply->isRunning())
            reply->close();
    });
    connect(reply, &QObject::destroyed, this, [this, reply]() {
        if (QTimer* t = mTimers.take(reply))
            t->deleteLater();
    });
    // A timer displaced from the table by a second arming would otherwise
    // stay a child of this object until the end of the run.
    connect(reply, &QObject::destroyed, timer, &QObject::deleteLater);

    timer->start(milliseconds);
}

void NetworkReplyTimeout::replyCompleted(QNetworkReply* reply)
{
    if (!reply)
        return;
    if (QTimer* timer = mTimers.take(reply)) {
        timer->stop();
        timer->deleteLater();
    }
    reply->deleteLater();
}
