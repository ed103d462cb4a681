#include "ble/DaRaruzPinPuk.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzBytes.h"
#include "ble/DaRaruzRequests.h"
#include "ble/KxBleDevice.h"
#include "transport/KxRegisterIds.h"

#include <utility>

using DaRaruzBytes::le16;

DaRaruzPinPuk::DaRaruzPinPuk(KxBleDevice& peer, DaRaruzDeviceTree& tree, DaRaruzRequests& requests,
                             const QPointer<KxService>& service, Link link)
    : mPeer(peer), mTree(tree), mRequests(requests), mService(service), mLink(std::move(link))
{
}

bool DaRaruzPinPuk::setPin(const KxIf::Message& request, const QByteArray& pin)
{
    if (mTree.root()->state != DaRaruzLogicalDevice::Connected || !mService)
        return false;
    KxIf::Message ack = request;
    ack.context = 0;
    ack.flag = 0;
    ack.result = 0;
    mRequests.answer(ack, {});
    mService->changePin(pin);
    return true;
}

void DaRaruzPinPuk::setPuk(const DaRaruzDeviceTree::DevPtr& dev, const KxIf::Message& request,
                           const QByteArray& puk)
{
    mPukRequester = request.deviceId;
    mPukResult = 127;
    if (dev->state == DaRaruzLogicalDevice::Connected && mService) {
        tcDebug(lcBleRaruzDevice) << "Received PUK Code request while connected. Sending to "
                                     "KxService.";
        mRequests.answer(request, puk);
        mService->pukCode(puk);
    } else {
        tcDebug(lcBleRaruzDevice) << "Received PUK Code request while disconnected. Requesting "
                                     "connection";
        mPendingPuk = puk;
        emit mPeer.requestConnection();
    }
}

bool DaRaruzPinPuk::serviceAvailable()
{
    if (mPendingPuk.isEmpty())
        return false;
    mService->pukCode(mPendingPuk);
    return true;
}

void DaRaruzPinPuk::linkLost()
{
    if (mPendingPuk.isEmpty())
        return;
    mPendingPuk.clear();
    sendPukAck(mPukRequester, mService ? mPukResult : 0xFF);
}

void DaRaruzPinPuk::sendPukAck(quint16 deviceId, int status)
{
    mPeer.notifyValue(deviceId, KxReg::Ack, le16(KxReg::Puk) + le16(quint16(status << 8)));
}

void DaRaruzPinPuk::changePinResult(KxService::SetPinResult result)
{
    if (!mTree.root())
        return;
    const quint8 high = result == 3 ? 0 : quint8(result + 0x80);
    mPeer.notifyValue(mTree.root()->deviceId, KxReg::Ack,
                      le16(KxReg::PinCode) + le16(quint16(high << 8)));
}

void DaRaruzPinPuk::pukResult(KxService::PukResult result)
{
    mPukResult = result;
    if (!mPendingPuk.isEmpty()) {
        mLink.disconnect();
        return;
    }
    sendPukAck(mPukRequester, result == 1 ? 0 : quint8(result + 0x80));
}
