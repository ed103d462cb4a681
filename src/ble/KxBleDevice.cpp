#include "ble/KxBleDevice.h"

#include "ble/BleAdapter.h"
#include "ble/BleLog.h"
#include "ble/KxBleInterface.h"

#include <QtCore/QMetaEnum>

namespace {
template <typename E> const char* bleDeviceEnumName(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}
} // namespace

KxBleDevice::KxBleDevice(const QBluetoothDeviceInfo& info, const QBluetoothAddress& localAdapter,
                         KxBleInterface& transport, KxIf::SubscriberAbstract* subscriber,
                         KxIf::CtrlSubscriberAbstract* ctrlSubscriber)
    : QObject(&transport), deviceInfo(info), bleInterface(transport),
      interfaceId(transport.interfaceId()),
      controller(transport.adapter().createController(info, localAdapter, this))
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "Device" << addressText() << "created";
    setSubscriber(subscriber);
    setCtrlSubscriber(ctrlSubscriber);
    connect(controller, &BleController::errorOccurred, this, &KxBleDevice::controllerError);
    connect(controller, &BleController::connected, this, &KxBleDevice::controllerConnected);
    connect(controller, &BleController::disconnected, this, &KxBleDevice::controllerDisconnected);
    connect(controller, &BleController::discoveryFinished, this,
            &KxBleDevice::controllerDiscoveryFinished);
    connect(controller, &BleController::stateChanged, this, &KxBleDevice::controllerStateChanged);
    connect(controller, &BleController::serviceDiscovered, this,
            &KxBleDevice::controllerServiceDiscovered);
}

KxBleDevice::~KxBleDevice()
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "Device" << addressText() << "is being deleted";
}

QString KxBleDevice::addressText() const
{
    return deviceInfo.info().address().toString();
}

void KxBleDevice::notifyValue(quint16 deviceId, quint16 reg, const QByteArray& value, qint32 result)
{
    KxIf::SubscriberAbstract* hub = subscriber();
    if (!hub)
        return;
    KxIf::Message m;
    m.interfaceId = interfaceId;
    m.deviceId = deviceId;
    m.registerId = reg;
    m.data = value.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(value.constData());
    m.length = quint16(value.size());
    m.result = result;
    hub->notify(m);
}

void KxBleDevice::controllerConnected()
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "connected to device" << addressText();
    ctrlConnected();
    controller->requestConnectionUpdate(7.5, 30, 0, 500);
    controller->discoverServices();
}

void KxBleDevice::controllerServiceDiscovered(const QBluetoothUuid& uuid)
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "service" << uuid.toString() << "discovered on device" << addressText();
    ctrlServiceDiscovered(uuid);
}

void KxBleDevice::controllerDiscoveryFinished()
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "service discovery finished for device" << addressText();
    qCInfo(lcBleDevice) << "\t services" << controller->services();
    ctrlDiscoveryFinished();
}

void KxBleDevice::controllerError(QLowEnergyController::Error error)
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "controller error" << bleDeviceEnumName(error) << "for device"
                        << addressText();
    ctrlError(error);
}

void KxBleDevice::controllerStateChanged(QLowEnergyController::ControllerState state)
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "Controller changed state to" << bleDeviceEnumName(state) << "for device"
                        << addressText();
    if (state == QLowEnergyController::UnconnectedState) {
        ctrlDisconnected();
        emit disconnected();
    }
    ctrlStateChanged(state);
}

void KxBleDevice::controllerDisconnected()
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "controller disconnected for device" << addressText();
}

void KxBleDevice::disconnectFromController()
{
    qCInfo(lcBleDevice) << "[KXBLED]"
                        << "Queueing disconnect from controller";
    // The context object drops the call if this object goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto s = controller->state();
            if (s != QLowEnergyController::UnconnectedState &&
                s != QLowEnergyController::ClosingState) {
                qCInfo(lcBleDevice) << "[KXBLED]"
                                    << "Disconnecting from controller";
                controller->disconnectFromDevice();
            }
        },
        Qt::QueuedConnection);
}
