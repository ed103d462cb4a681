#include "kxbus_system/KxbusSystemConfig.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/SerialQt.h"
#include "kxbus_system/KbscItems.h"
#include "kxbus_system/KbscStateMachine.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemsFromC.h"

#include <QtCore/QTimerEvent>

std::string KxbusSystemConfig::mSerial;
bool KxbusSystemConfig::initDone = false;
bool KxbusSystemConfig::kxTodoFlag = false;

namespace {

// Lives until the process ends, like the items it mirrors, or until a host
// builds the object anew over another tree.
KxQItemsFromC* bridge = nullptr;

// The Qt item that stands for the library's root ("SystemConfig").
KxQItem* services()
{
    return bridge ? bridge->services() : nullptr;
}

void writeService(const char* path, const QVariant& value, bool create)
{
    KxQItem* root = services();
    if (!root)
        return;
    const QString p = QString::fromLatin1(path);
    KxQItem* item = create ? root->itemGetOrCreate(p, true, true) : root->itemGet(p);
    if (item)
        item->setValue(value);
}

void receive(KxSerialPortS* port, const uint8_t* bytes, int count)
{
    jd2RxByteStub(port, bytes, count);
    KxbusSystemConfig::kxTodoFlag = true;
}

} // namespace

KxbusSystemConfig::KxbusSystemConfig(const QString& serial, KxQItem* root)
    : QObject(nullptr), mRoot(root)
{
    logLevel = 3;
    delete bridge;
    bridge = new KxQItemsFromC(root, QStringLiteral("SystemConfig"), &kbscRoot);
    startTimer(50, Qt::CoarseTimer);
    if (KxQItem* services = bridge->services())
        if (KxQItem* item = services->itemGetOrCreate(QStringLiteral("Connect"), true, true))
            connect(item, &KxQItem::valueChanged, this, &KxbusSystemConfig::connectChanged);
    setSerial(serial);
}

KxbusSystemConfig::~KxbusSystemConfig() = default;

void KxbusSystemConfig::setSerial(const QString& serial)
{
    mSerial = serial.toStdString();
    writeService("Interfaces/SerialPort", QString::fromStdString(mSerial), true);
}

void KxbusSystemConfig::start()
{
    logI("Initializing kxbus systen configuration interface", "'%s'", mSerial.c_str());
    SerialQt::openPort(jd2port, mSerial.c_str(), receive);
    if (initDone) {
        writeService("ReReadAll", 1, false);
    } else {
        kbscResetState();
        kbscCreateServiceItems();
        kbscSetStatus(StatusInitializing);
        kbscStartUp();
    }
    mClosed = false;
    initDone = true;
    writeService("ConnectionProgress", 1, true);
}

void KxbusSystemConfig::close()
{
    if (mClosed)
        return;
    writeService("ConnectionProgress", 0, true);
    mClosed = true;
    if (jd2port.close && jd2port.close(&jd2port) == 1)
        jd2port.open = 0;
}

void KxbusSystemConfig::updateAll()
{
    kxTodoFlag = false;
    jd2FhHandleRxFrames();
}

void KxbusSystemConfig::resetStatus()
{
    kbscResetStatus();
}

void KxbusSystemConfig::timerEvent(QTimerEvent*)
{
    if (mClosed)
        return;
    jd2FhTick();
    if (kbscDelayTicks != 0 && --kbscDelayTicks == 0 && kbscDelayed)
        kbscDelayed();
    updateAll();
}

void KxbusSystemConfig::connectChanged(const QVariant& value)
{
    if (!value.toBool()) {
        close();
        return;
    }
    if (mRoot)
        if (KxQItem* item = mRoot->itemGetOrCreate(QStringLiteral("DisconnectSerial"), true, true))
            item->setValue(1);
    if (mClosed)
        start();
}

void KxbusSystemConfig::connectedChanged(const QVariant& value)
{
    if (value.toBool())
        writeService("ConnectionProgress", 1, false);
    mConnected = value.toBool();
}

void KxbusSystemConfig::numOfDevicesChanged(const QVariant& count)
{
    KxQItem* root = services();
    const int n = count.toInt();
    for (int i = 0; root && i < n; ++i) {
        KxQItem* item =
            root->itemGetOrCreate(QStringLiteral("Device%1/Config/ShortId").arg(i), true, true);
        if (item)
            connect(item, &KxQItem::valueChanged, this,
                    &KxbusSystemConfig::configuredDevicesChanged);
    }
}

void KxbusSystemConfig::configuredDevicesChanged(const QVariant&) {}
