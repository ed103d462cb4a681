#pragma once

#include "ble/DaRaruzAdvertisement.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

class AdvertisedValues;
class DaRaruzDeviceTree;
class DaRaruzIdentity;
class KxBleDevice;
class QBluetoothDeviceInfo;

// What a current-generation peer advertises, and the logical devices shaped
// by it: its mode (boot loader, end product, gateway), whether it takes a
// connection, its name and signal strength, each told to the hub when it
// changes, and the advertised product's record handed to the advertised
// values while no connection is in the way.
class DaRaruzAdvertising
{
public:
    using Mode = DaRaruzAdvertisement::Mode;

    DaRaruzAdvertising(KxBleDevice& peer, DaRaruzDeviceTree& tree, DaRaruzIdentity& identity,
                       AdvertisedValues& advertised);

    void parse(Mode& mode, quint16& productId, bool& connectable) const;
    // The first advertisement, and the same again after the peer was lost.
    void begin();
    void reDiscovered();
    void update(const QBluetoothDeviceInfo& info);
    // The logical devices and the registers told to the hub after the mode
    // changed to `mode`.
    void setMode(Mode mode, quint16 productId);
    void modeChanged(quint16 productId);
    void toAdvertisedValues();

    Mode mode() const { return mMode; }
    bool connectable() const { return mConnectable; }
    // Whether the peer ever advertised as a gateway.
    bool gateway() const;
    const QByteArray& name() const { return mName; }
    const QByteArray& description2() const { return mDescription2; }

private:
    void publish(quint16 reg, const QByteArray& value);

    KxBleDevice& mPeer;
    DaRaruzDeviceTree& mTree;
    DaRaruzIdentity& mIdentity;
    AdvertisedValues& mAdvertised;
    Mode mMode = DaRaruzAdvertisement::None;
    bool mConnectable = false;
    int mGatewayShape = 0;
    QByteArray mName;
    QByteArray mDescription2;
};
