#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <array>

class KxQItem;

namespace KxIf {
struct Message;
struct CtrlMessage;
} // namespace KxIf

// One device behind a gateway, as its session knows it. The register images
// are what the hub is told for product id (0x0100), firmware version (0x0102)
// and update offer (0x0018).
struct KxMqttDevice
{
    // 00, product id low, high, FE.
    std::array<quint8, 4> productIdRegister{0x00, 0xFF, 0xFF, 0xFE};
    QString connectionId;
    // "/<identifier>/<service>/<instance>/".
    QString topicPrefix;
    QString customName;
    QString modelName;
    QString connectionAddress;
    QString connectionType;
    bool hasKxregLink = false;
    // 00, version low, middle, high; all FF while unknown.
    std::array<quint8, 4> firmwareVersionRegister{0x00, 0xFF, 0xFF, 0xFF};
    quint16 deviceId = 0xFFFF;
    QPointer<KxQItem> rootItem;
    // Flags (16 bits), current version, offered version (32 bits each).
    std::array<quint8, 10> updateAvailableRegister{0,    0,    0x00, 0xFF, 0xFF,
                                                   0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    QString builtInFirmware;

    quint16 productId() const
    {
        return quint16(productIdRegister[1] | (productIdRegister[2] << 8));
    }
};

// What a gateway session's children need from the transport the session
// sits on and from the portal account. The transport hands out device ids,
// creates the item-tree services of mirrored children and forwards hub
// messages; the portal account keeps the routes from a page's service uid to
// the session.
class GatewayChildHost
{
public:
    virtual quint8 interfaceId() const = 0;
    // A free device id on the session's interface (0xFFFF when none is left).
    virtual quint16 registerDevice() = 0;
    virtual void unregisterDeviceId(quint16 deviceId) = 0;
    // Creates or re-binds the mirrored service of a child; the host reports
    // its service item back through GatewayMirror::deviceRootItemSet.
    virtual void registerMqttDBusService(const QString& serviceType, quint16 deviceId,
                                         quint16 productId) = 0;
    virtual void notify(const KxIf::Message& message) = 0;
    virtual void sendCtrl(const KxIf::CtrlMessage& message) = 0;
    // Connect progress 100 and the device marked connected and online.
    virtual void setConnected(quint16 deviceId) = 0;
    virtual void publishProgress(quint16 deviceId, quint8 progress) = 0;
    // A child's service item became known: the portal account routes the
    // device pages by its uid.
    virtual void childRootItemKnown(const QString& uid, KxMqttDevice* child) = 0;
    // Fills a register-linked child's update offer and built-in firmware from
    // the firmware files the program knows, as for a device on a serial line;
    // the caller has reset both. A host without firmware files offers nothing.
    virtual void findUpdate(KxMqttDevice& child) { Q_UNUSED(child) }

protected:
    ~GatewayChildHost() = default;
};
