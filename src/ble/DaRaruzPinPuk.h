#pragma once

#include "ble/DaRaruzDeviceTree.h"
#include "ble/KxService.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>

#include <functional>

class DaRaruzRequests;
class KxBleDevice;

// The peer's PIN and PUK: a new PIN handed to the device service of a
// connected peer, and a PUK that is sent at once or, without a link, held
// until the link that it asks for is up; each answered to the hub with an
// acknowledgement of its register.
class DaRaruzPinPuk
{
public:
    // What the PIN and PUK handling asks of the device object that owns it.
    struct Link
    {
        // Drop the link to the peer.
        std::function<void()> disconnect;
    };

    DaRaruzPinPuk(KxBleDevice& peer, DaRaruzDeviceTree& tree, DaRaruzRequests& requests,
                  const QPointer<KxService>& service, Link link);

    // A write of the PIN of the root; false while it cannot be taken now.
    bool setPin(const KxIf::Message& request, const QByteArray& pin);
    // A write of the PUK to `dev`.
    void setPuk(const DaRaruzDeviceTree::DevPtr& dev, const KxIf::Message& request,
                const QByteArray& puk);
    // The device service is up: a held PUK goes out now; true when it did.
    bool serviceAvailable();
    // The link is gone: a held PUK is answered.
    void linkLost();

    void changePinResult(KxService::SetPinResult result);
    void pukResult(KxService::PukResult result);

private:
    void sendPukAck(quint16 deviceId, int status);

    KxBleDevice& mPeer;
    DaRaruzDeviceTree& mTree;
    DaRaruzRequests& mRequests;
    const QPointer<KxService>& mService;
    Link mLink;
    QByteArray mPendingPuk;
    quint16 mPukRequester = 0;
    int mPukResult = 0;
};
