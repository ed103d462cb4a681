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
    SettingsFile settingsTemplate(templatePath);
    settingsTemplate.readFile();

    const QList<KxQItem*> items = RestoreValues::itemsBelow(serviceItem);
    for (KxQItem* item : items) {
        const bool take = item->isLeaf() ? item->state() != KxQItem::Requested
                                         : item->state() == KxQItem::Synchronized;
        if (!take)
            continue;
        const QString path = item->getRelId(serviceItem);
        // The held value: asking for it here would start reads while saving.
        QVariant value = item->getLocalValue();
        // A setting the device answered with its register's not-available
        // marker, which its service shows as no value, is saved as the
        // marker: for some settings it is a value (the battery type "user
        // defined"). One the device gave nothing for is saved as null.
        if (!value.isValid() && item->state() == KxQItem::Synchronized &&
            settingsTemplate.settingsByPath.contains(path))
            value = RestoreValues::invalidValue(mHost.saveItemTypes().value(path));
        file.insertData(path, value);
    }

    bool unreadable = false;
    const QJsonObject extended = SettingsFileExtendedData::fromPage(extendedData, &unreadable);
    if (!extended.isEmpty())
        file.addExtendedData(extended);
    else if (unreadable)
        tcWarning(lcSettings) << "Invalid JSON for extended data.";

    // A waiting caller hears of the failure instead of waiting for ever.
    QString reason;
    if (file.saveFile(&reason))
        mHost.saveEnded(SettingsManager::NoError);
    else
        mHost.saveEnded(SettingsManager::FileNotWritten, reason);
    mHost.saveBusy(false);
}
