#include "settings/CapabilityGates.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/SettingsLog.h"

namespace {

bool present(KxQItem* service, const QString& capability)
{
    KxQItem* item = service ? service->itemGet(capability) : nullptr;
    if (!item || item->state() != KxQItem::Synchronized)
        return false;
    const QVariant value = item->getLocalValue();
    return value.canConvert<double>() && value.toDouble() == 1.0;
}

} // namespace

void CapabilityGates::plan(SettingsFile& settingsTemplate, kx::AppVersion firmware, uint productId,
                           const QString& service, bool fetch)
{
    clear();
    mService = service;
    mFetch = fetch;
    const auto granted = settingsTemplate.getFilteredCapabilities(firmware, productId);
    QList<SettingsFile::Capability> waitedOn;
    QStringList paths;
    for (const auto& setting : settingsTemplate.settings) {
        const QString& capability = setting->capability;
        if (capability.isEmpty() || granted.contains(capability) || paths.contains(capability))
            continue;
        paths << capability;
        SettingsFile::Capability assumed;
        assumed.path = capability;
        waitedOn << assumed;
    }
    if (waitedOn.isEmpty())
        return;
    // Each gate taken as open: what the template then admits beyond its own
    // grants is what the gates hold back.
    const QList<const SettingsFile::Setting*> admitted =
        settingsTemplate.getFilteredSettings(firmware, kx::AppVersion(), productId, waitedOn);
    for (const SettingsFile::Setting* setting : admitted) {
        if (paths.contains(setting->capability))
            mGated.append({setting->capability, setting->path, setting->isRegEx});
    }
}

void CapabilityGates::clear()
{
    mGated.clear();
    mService.clear();
    mFetch = false;
}

QStringList CapabilityGates::capabilityPaths() const
{
    QStringList paths;
    for (const Gated& gated : mGated) {
        if (!paths.contains(gated.capability))
            paths << gated.capability;
    }
    return paths;
}

QList<CapabilityGates::Gated> CapabilityGates::take(KxQItem* service)
{
    QList<Gated> opened;
    for (const Gated& gated : std::as_const(mGated)) {
        if (present(service, gated.capability))
            opened << gated;
    }
    if (!opened.isEmpty())
        tcInfo(lcSettings) << "Capabilities reported, reading" << opened.size() << "more settings";
    clear();
    return opened;
}

QList<SettingsFile::Capability> CapabilityGates::reportedBy(KxQItem* service,
                                                            const SettingsFile& settingsTemplate)
{
    QList<SettingsFile::Capability> reported;
    QStringList seen;
    for (const auto& setting : settingsTemplate.settings) {
        const QString& capability = setting->capability;
        if (capability.isEmpty() || seen.contains(capability))
            continue;
        seen << capability;
        if (!present(service, capability))
            continue;
        SettingsFile::Capability held;
        held.path = capability;
        reported << held;
    }
    return reported;
}
