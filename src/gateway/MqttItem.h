#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemProducer.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

class GatewayMirror;
class MqttItemProducer;

// An item of a mirrored child service: reading it while idle asks the
// gateway for its path, writing it sends the value to the gateway, and the
// value arrives with the gateway's next notification.
class MqttItem : public KxQItem
{
    Q_OBJECT

public:
    explicit MqttItem(MqttItemProducer* producer);
    bool isLocal() const { return mLocal; }

protected:
    void afterAdd() override;

private:
    MqttItemProducer* mProducer;
    bool mLocal = false;
};

// The producer of one mirrored child service. It outlives the session that
// created it: a child found again by a later session gets the same service
// and the producer is pointed at the new session.
class MqttItemProducer : public KxQItemProducer
{
    Q_OBJECT

public:
    // Creates the service item as the child `uid` of `root`.
    MqttItemProducer(KxQItem* root, const QString& uid, GatewayMirror* gateway, quint16 deviceId);

    KxQItem* createItem() override;
    void requestItemValue(KxQItem* item) override;
    int writeItemValue(KxQItem* item, const QVariant& value) override;

    void rebind(GatewayMirror* gateway, quint16 deviceId);
    GatewayMirror* gateway() const { return mGateway; }
    quint16 deviceId() const { return mDeviceId; }
    const QStringList& localPaths() const { return mLocalPaths; }

    // Reads unanswered this long after the most recent one go offline.
    static constexpr int kRequestTimeoutMs = 5000;

private:
    void enqueueItem(KxQItem* item);
    void onRequestTimeout();

    // Written by the session and the transport themselves, never sent.
    const QStringList mLocalPaths{
        QStringLiteral("/Connect"),      QStringLiteral("/Connected"),
        QStringLiteral("/Disconnected"), QStringLiteral("/ConnectionProgress"),
        QStringLiteral("/ProductId"),    QStringLiteral("/Connectable")};
    QPointer<GatewayMirror> mGateway;
    quint16 mDeviceId;
    QList<QPointer<KxQItem>> mRequestQueue;
    QTimer mRequestTimer;
};
