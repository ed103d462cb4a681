#include "ble/DaRaruzAdvertising.h"

#include "ble/AdvertisedValues.h"
#include "ble/BleAdapter.h"
#include "ble/BleLog.h"
#include "ble/DaRaruzBytes.h"
#include "ble/DaRaruzDeviceTree.h"
#include "ble/DaRaruzIdentity.h"
#include "ble/KxBleDevice.h"
#include "ble/KxBleInterface.h"
#include "transport/KxRegisterIds.h"

DaRaruzAdvertising::DaRaruzAdvertising(KxBleDevice& peer, DaRaruzDeviceTree& tree,
                                       DaRaruzIdentity& identity, AdvertisedValues& advertised)
    : mPeer(peer), mTree(tree), mIdentity(identity), mAdvertised(advertised)
{
}

void DaRaruzAdvertising::parse(Mode& mode, quint16& productId, bool& connectable) const
{
    DaRaruzAdvertisement::parseAdvertisingData(mPeer.deviceInfo.info(), mode, productId,
                                               connectable);
}

bool DaRaruzAdvertising::gateway() const
{
    return mGatewayShape == DaRaruzAdvertisement::Gateway ||
           mGatewayShape == DaRaruzAdvertisement::Gateway4;
}

void DaRaruzAdvertising::begin()
{
    quint16 productId = KxReg::UnknownProductId;
    parse(mMode, productId, mConnectable);
    modeChanged(productId);
}

void DaRaruzAdvertising::reDiscovered()
{
    mMode = DaRaruzAdvertisement::None;
    begin();
    toAdvertisedValues();
}

void DaRaruzAdvertising::publish(quint16 reg, const QByteArray& value)
{
    KxIf::Message m;
    m.interfaceId = mPeer.interfaceId;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(value.constData());
    m.length = quint16(value.size());
    mTree.publishToAll(m);
}

void DaRaruzAdvertising::update(const QBluetoothDeviceInfo& info)
{
    mPeer.deviceInfo.setDeviceInfo(info);
    const QByteArray name = info.name().toUtf8();
    if (!mName.startsWith(name)) {
        mName = name;
        publish(KxReg::Description, mName);
    }

    Mode mode = mMode;
    bool flag = mConnectable;
    quint16 productId = KxReg::UnknownProductId;
    parse(mode, productId, flag);
    tcDebug(lcBleRaruzDevice) << "Advertisement update" << int(mode) << productId << flag;
    if (mode != mMode || flag != mConnectable) {
        mMode = mode;
        mConnectable = flag;
        modeChanged(productId);
    }

    mPeer.rssi = qint16(info.rssi());
    const auto now = mPeer.bleInterface.adapter().now();
    if (now - mPeer.lastPublished > std::chrono::seconds(1)) {
        mPeer.lastPublished = now;
        publish(DaRaruzBytes::RegRssi, DaRaruzBytes::le16(quint16(mPeer.rssi)));
    }
    toAdvertisedValues();
}

void DaRaruzAdvertising::toAdvertisedValues()
{
    const DaRaruzDeviceTree::DevPtr product = mTree.productDevice();
    if (!product || (product->state != DaRaruzLogicalDevice::Added &&
                     product->state != DaRaruzLogicalDevice::DisconnectTimer &&
                     product->state != DaRaruzLogicalDevice::Disconnected))
        return;
    mAdvertised.update(DaRaruzAdvertisement::productBlock(mPeer.deviceInfo.info()));
}

void DaRaruzAdvertising::setMode(Mode mode, quint16 productId)
{
    mMode = mode;
    modeChanged(productId);
}

void DaRaruzAdvertising::modeChanged(quint16 productId)
{
    tcDebug(lcBleRaruzDevice) << "handleModeChange" << int(mMode) << productId << mConnectable;
    if (mMode == DaRaruzAdvertisement::None) {
        tcInfo(lcBleRaruzDevice) << "Device" << mPeer.addressText()
                                 << "is not a known tamselo device";
        return;
    }
    mIdentity.setBootloader(mMode == DaRaruzAdvertisement::Bootloader);
    if (mMode == DaRaruzAdvertisement::Gateway || mMode == DaRaruzAdvertisement::Gateway4)
        mGatewayShape = mMode;
    const DaRaruzDeviceTree::DevPtr product = mTree.shapeFor(mMode, mGatewayShape, productId);
    const DaRaruzDeviceTree::DevPtr root = mTree.root();
    mTree.setProductDevice(product);
    mAdvertised.setDeviceId(product->deviceId);
    product->productIdValue = DaRaruzBytes::productIdBytes(productId);
    mName = mPeer.deviceInfo.info().name().toUtf8();
    mDescription2 = "BLE " + mPeer.addressText().toUtf8();
    mTree.setDeviceAdded(root);

    mPeer.notifyValue(product->deviceId, KxReg::ProductId, product->productIdValue);
    mPeer.notifyValue(root->deviceId, KxReg::UdfVersion, mIdentity.udfVersion());
    publish(KxReg::Description2, mDescription2);
    publish(KxReg::Connectable, QByteArray(1, char(mConnectable ? 1 : 0)));
    if (!mName.isEmpty())
        publish(KxReg::Description, mName);
}
