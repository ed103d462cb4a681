#include "registers/service/KxServiceDeviceProducer.h"

#include "registers/service/KxQItemServiceDevice.h"
#include "registers/service/KxregItem.h"
#include "registers/translate/KxregDataTranslator.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace {

QHash<QString, KxregItemProperties> makeDeviceItemProperties()
{
    using P = KxregItemProperty;
    const KxregItemProperties localKept = P::LocalItem | P::KeepOnDisconnect;
    return {
        {QStringLiteral("/Connect"), localKept},
        {QStringLiteral("/Connected"), localKept},
        {QStringLiteral("/ConnectionProgress"), localKept},
        {QStringLiteral("/Disconnected"), localKept},
        {QStringLiteral("/Update/Start"), P::LocalItem},
        {QStringLiteral("/Update/Contents"), P::LocalItem},
        {QStringLiteral("/Update/Progress"), localKept},
        {QStringLiteral("/ProductId"), P::KeepOnDisconnect},
        {QStringLiteral("/inBootloader"), P::KeepOnDisconnect},
        {QStringLiteral("/PukCode"), P::KeepOnDisconnect},
        {QStringLiteral("/Interfaces/ParentDevice"), localKept},
        {QStringLiteral("/Interfaces/ChildDevices"), localKept},
        {QStringLiteral("/Interfaces/ChildServices"), localKept},
        {QStringLiteral("/Mgmt/Connection"), localKept},
        {QStringLiteral("/CustomName"), P::KeepOnDisconnect},
        {QStringLiteral("/Description2"), P::KeepOnDisconnect},
        {QStringLiteral("/Host"), P::KeepOnDisconnect},
        {QStringLiteral("/QpnId"), P::KeepOnDisconnect},
        {QStringLiteral("/Connectable"), P::KeepOnDisconnect},
        {QStringLiteral("/IsFavorite"), localKept},
    };
}

// What the service keeps or makes itself, by path below the device's item.
const QHash<QString, KxregItemProperties>& deviceItemProperties()
{
    static const QHash<QString, KxregItemProperties> properties = makeDeviceItemProperties();
    return properties;
}

} // namespace

void KxServiceDeviceProducer::setValue(KxregItem* item, const QVariant& value)
{
    if (mDevice) {
        mDevice->setValue(item, value);
        return;
    }
    // No device to take it: the write has failed, and the item must not sit
    // in Storing as if it were on its way.
    item->produceValue(item->getLocalValue(), KxQItem::Offline);
}

void KxServiceDeviceProducer::requestValue(KxregItem* item)
{
    if (item->properties().testFlag(KxregItemProperty::LocalItem)) {
        // The service itself is the source of a local value: asked again,
        // what it holds is current, and nobody else would answer.
        if (item->getLocalValue().isValid())
            item->produceValue(item->getLocalValue(), KxQItem::Synchronized);
        return;
    }
    if (!mDevice || !mDevice->translator())
        return;
    mDevice->translator()->requestValue(item, item->getRelId(mDevice->serviceItem()));
    // Asked again while on screen: the read goes before those nobody sees.
    if (item->isShown())
        mDevice->itemShown(item);
}

void KxServiceDeviceProducer::itemShown(KxQItem* item)
{
    if (mDevice)
        mDevice->itemShown(item);
}

void KxServiceDeviceProducer::itemAwaited(KxQItem* item, KxQItem::Waiter waiter)
{
    if (mDevice)
        mDevice->itemAwaited(item, waiter);
}

KxregItemProperties KxServiceDeviceProducer::getProperties(KxregItem* item)
{
    return deviceItemProperties().value(item->getRelId(services()));
}
