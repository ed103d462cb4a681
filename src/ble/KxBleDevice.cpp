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
    tcInfo(lcBleDevice) << "Device" << addressText() << "created";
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
    tcInfo(lcBleDevice) << "Device" << addressText() << "is being deleted";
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
    tcInfo(lcBleDevice) << "connected to device" << addressText();
    ctrlConnected();
    controller->requestConnectionUpdate(7.5, 30, 0, 500);
    controller->discoverServices();
}

void KxBleDevice::controllerServiceDiscovered(const QBluetoothUuid& uuid)
{
    tcInfo(lcBleDevice) << "service" << uuid.toString() << "discovered on device" << addressText();
    ctrlServiceDiscovered(uuid);
}

void KxBleDevice::controllerDiscoveryFinished()
{
    tcInfo(lcBleDevice) << "service discovery finished for device" << addressText();
    qCInfo(lcBleDevice) << "\t services" << controller->services();
    ctrlDiscoveryFinished();
}

void KxBleDevice::controllerError(QLowEnergyController::Error error)
{
    tcInfo(lcBleDevice) << "controller error" << bleDeviceEnumName(error) << "for device"
                        << addressText();
    ctrlError(error);
}

void KxBleDevice::controllerStateChanged(QLowEnergyController::ControllerState state)
{
    tcInfo(lcBleDevice) << "Controller changed state to" << bleDeviceEnumName(state) << "for device"
                        << addressText();
    if (state == QLowEnergyController::UnconnectedState) {
        ctrlDisconnected();
        emit disconnected();
    }
    ctrlStateChanged(state);
}

void KxBleDevice::controllerDisconnected()
{
    tcInfo(lcBleDevice) << "controller disconnected for device" << addressText();
}

void KxBleDevice::disconnectFromController()
{
    tcInfo(lcBleDevice) << "Queueing disconnect from controller";
    // The context object drops the call if this object goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto s = controller->state();
            if (s != QLowEnergyController::UnconnectedState &&
                s != QLowEnergyController::ClosingState) {
                tcInfo(lcBleDevice) << "Disconnecting from controller";
                controller->disconnectFromDevice();
            }
        },
        Qt::QueuedConnection);
}
