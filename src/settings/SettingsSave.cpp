#include "settings/SettingsSave.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileExtendedData.h"
#include "settings/SettingsLog.h"
#include "settings/SettingsManager.h"

#include <QtCore/QJsonObject>

SettingsSave::SettingsSave(KxQItem* root, Host& host) : mRoot(root), mHost(host) {}

void SettingsSave::save(const QString& service, const QString& filePath,
                        const QVariant& extendedData)
{
    KxQItem* serviceItem = mRoot ? mRoot->itemGet(service) : nullptr;
    if (!serviceItem) {
        tcWarning(lcSettings) << "No such service" << service;
        return;
    }
    SettingsFile file(filePath);
    const uint productId = RestoreValues::deviceNumber(serviceItem, SettingsFile::productIdPath);
    mHost.saveBusy(true);
    const QString templatePath = mHost.saveTemplates().value(productId);
    if (templatePath.isEmpty()) {
        mHost.saveBusy(false);
        mHost.saveEnded(SettingsManager::SettingsDefinitionNotFound);
        return;
    }
    const QList<KxQItem*> items = RestoreValues::itemsBelow(serviceItem);
    for (KxQItem* item : items) {
        const bool take = item->isLeaf() ? item->state() != KxQItem::Requested
                                         : item->state() == KxQItem::Synchronized;
        if (!take)
            continue;
        const QString path = item->getRelId(serviceItem);
        // The held value: asking for it here would start reads while saving.
        // One the device gave none for is saved as null, never as the
        // register's not-available marker: for some settings the marker is
        // a value the device may hold (a battery type "user defined"), and a
        // restore must tell the two apart.
        file.insertData(path, item->getLocalValue());
    }

    bool unreadable = false;
    const QJsonObject extended = SettingsFileExtendedData::fromPage(extendedData, &unreadable);
    if (!extended.isEmpty())
        file.addExtendedData(extended);
    else if (unreadable)
        tcWarning(lcSettings) << "Invalid JSON for extended data.";

    // A waiting caller hears of the failure instead of waiting for ever.
    mHost.saveEnded(file.saveFile() ? SettingsManager::NoError : SettingsManager::FileNotWritten);
    mHost.saveBusy(false);
}
