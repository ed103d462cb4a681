#include "settings/BusUnitCopy.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QRegularExpression>

void BusUnitCopy::start(const QString& origin, const QStringList& destinations)
{
    mOrigin = origin;
    mDestinations = destinations;
    mPasses = 0;
}

bool BusUnitCopy::copyOnce(KxQItem* root, KxQItem* service, KxQItem* originItem,
                           const QList<KxQItem*>& items, const QString& templatePath,
                           const QStringList& destinations)
{
    const uint productId = RestoreValues::deviceNumber(service, SettingsFile::productIdPath);
    const kx::AppVersion firmware(
        RestoreValues::deviceNumber(service, SettingsFile::firmwareVersionPath));
    SettingsFile settingsTemplate(templatePath);
    settingsTemplate.readFile();
    const QList<const SettingsFile::Setting*> settings =
        settingsTemplate.getFilteredSettings(firmware, firmware, productId, {});

    bool copied = false;
    for (const SettingsFile::Setting* setting : settings) {
        if (!settingsTemplate.isRegExSetting(setting->path))
            continue;
        const QRegularExpression pattern = SettingsFile::pathPattern(setting->path);
        for (KxQItem* item : items) {
            if (!item->isLeaf() || item->state() != KxQItem::Synchronized ||
                !pattern.match(item->getRelId(service)).hasMatch())
                continue;
            const QString below = item->getRelId(originItem);
            for (const QString& target : destinations) {
                // A unit that is not there is not made up here.
                KxQItem* unit = root->itemGet(target);
                KxQItem* copy = unit ? unit->itemGetOrCreate(below, true, true) : nullptr;
                if (copy &&
                    !RestoreValues::sameValue(copy->getLocalValue(), item->getLocalValue(), copy)) {
                    copy->setValue(item->getLocalValue());
                    copied = true;
                }
            }
        }
    }
    return copied;
}

bool BusUnitCopy::countPass(bool copied)
{
    ++mPasses;
    if (copied && mPasses <= MaxPasses)
        return true;
    if (copied)
        tcWarning(lcSettings) << "Units still differ after" << MaxPasses << "copies, giving up";
    clear();
    return false;
}

void BusUnitCopy::clear()
{
    mOrigin.clear();
    mDestinations.clear();
    mPasses = 0;
}
