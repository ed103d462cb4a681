#include "settings/DemoTargetFactory.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "registers/service/KxServiceType.h"
#include "settings/DemoDeviceProducer.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"
#include "settings/SettingsManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {

// Files written before this application version (6.30) are not understood.
constexpr int kOldestFileVersion = 0x0630FE;

// The battery pages read a demo's battery type 255 as the user-defined type
// (a live device's type without a value counts as that too); shown as no
// value, a demo would lock the charge rows that a user-defined type opens.
const QString kBatteryTypePath = QStringLiteral("/Settings/BatteryType");

// The time stamps a demo file may give relative to the demo's opening: a
// value below 0 is that many seconds before it, so that the demo reads the
// same age on any day. A device's own stamps (seconds since 1970) are never
// below 0, so a file saved from one keeps its moments.
const QStringList kTimeStampPaths = {QStringLiteral("/EvData/LastUpdated")};

QVariant demoMoment(const QString& path, const QVariant& value, qint64 opened)
{
    if (!kTimeStampPaths.contains(path))
        return value;
    bool number = false;
    const qint64 seconds = value.toLongLong(&number);
    return number && seconds < 0 ? QVariant(opened + seconds) : value;
}

// The program's own demos name what a user would name (the device on a
// port, an input, a fuse) in English; scripts/translation-data-texts.py
// lists those names for the catalogues, and a demo shows them in the
// language on screen. A file of the user's own keeps its names as written.
const QString kOwnDemosFolder = QStringLiteral(":/settings_files/demos/");
constexpr const char* kDemoTextsContext = "DemoTexts";

QVariant demoText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return value;
    return QCoreApplication::translate(kDemoTextsContext, value.toString().toUtf8().constData());
}

} // namespace

DemoTargetFactory::DemoTargetFactory(KxQItem* root, const SettingsTemplates& templates,
                                     const QHash<QString, QString>& itemTypes)
    : mRoot(root), mTemplates(templates), mItemTypes(itemTypes)
{
}

QVariant DemoTargetFactory::itemValue(const QString& path, const QVariant& value,
                                      const SettingsFile::Setting* definition) const
{
    const QString type = mItemTypes.value(path);
    // A setting the device had no value for shows as not available, as the
    // device itself would show it; a restore of the file reads it the same.
    if (path != kBatteryTypePath && RestoreValues::holdsNoValue(definition, type, value))
        return QVariant();
    if (!type.contains(QLatin1String("bytearray")))
        return value;
    return QByteArray::fromBase64(value.toString().toLatin1());
}

DemoTargetFactory::Result DemoTargetFactory::create(const QString& path, int pid)
{
    SettingsFile file(path);
    if (!file.readFile())
        return {QString(),
                file.tooLarge ? SettingsManager::FileTooLarge : SettingsManager::InvalidFile};
    if (file.currentAppVersion < file.fileAppVersion)
        return {QString(), SettingsManager::FileAppVersionIsNewer};
    if (SettingsFile::versionToHexTC(file.appVersion) <= kOldestFileVersion)
        return {QString(), SettingsManager::FileAppVersionIsOlder};

    const uint productId = pid != 0 ? uint(pid) : file.productIds.constFirst();
    const QString templatePath = mTemplates.value(productId);
    SettingsFile settingsTemplate(templatePath);
    if (templatePath.isEmpty() || !settingsTemplate.readFile())
        return {QString(), SettingsManager::SettingsDefinitionNotFound};

    // A product without a service type is named as a live unit of it is
    // ("other"), so no demo uid carries an empty type.
    QString type = getServiceType(file.productIds.constFirst());
    if (type.isEmpty())
        type = QStringLiteral("other");
    const QString uid = QStringLiteral("com.duraraverodiz.%1.faketarget_%2")
                            .arg(type)
                            .arg(QRandomGenerator::global()->generate());
    // The producer goes with its service.
    auto* producer = new DemoDeviceProducer();
    auto* service = new KxQItemLocal(producer);
    producer->setParent(service);
    producer->setServices(service);
    if (!mRoot || !mRoot->itemAddChild(uid, service)) {
        tcWarning(lcSettings) << "Could not add demo service" << uid;
        delete service;
        return {};
    }

    // The template's definition of each path the demo has: a pattern's for
    // each of the file's keys it matches, a later setting over an earlier.
    const kx::AppVersion version = file.maxFwVersion;
    QHash<QString, const SettingsFile::Setting*> definitions;
    const QList<const SettingsFile::Setting*> ranges =
        settingsTemplate.getFilteredSettings(version, version, productId, {});
    for (const SettingsFile::Setting* setting : ranges) {
        if (!settingsTemplate.isRegExSetting(setting->path)) {
            definitions.insert(setting->path, setting);
            continue;
        }
        const QRegularExpression pattern = SettingsFile::pathPattern(setting->path);
        for (auto it = file.data.cbegin(); it != file.data.cend(); ++it) {
            if (pattern.match(it.key()).hasMatch())
                definitions.insert(it.key(), setting);
        }
    }

    const QList<const SettingsFile::Setting*> ownSettings =
        file.getFilteredSettings(version, version, productId, {});
    for (const SettingsFile::Setting* setting : ownSettings)
        service->itemGetOrCreateAndProduce(
            setting->path,
            itemValue(setting->path, setting->defaultValue, definitions.value(setting->path)));

    for (auto it = definitions.cbegin(); it != definitions.cend(); ++it) {
        KxQItem* item = service->itemGetOrCreate(it.key(), true, true);
        if (!item)
            continue;
        const SettingsFile::Setting* setting = it.value();
        item->itemProduceProperty("min", setting->min, KxQItem::Synchronized);
        item->itemProduceProperty("max", setting->max, KxQItem::Synchronized);
        item->itemProduceProperty("defaultValue", setting->defaultValue, KxQItem::Synchronized);
    }

    const qint64 opened = QDateTime::currentSecsSinceEpoch();
    const bool ownDemo = file.filePath.startsWith(kOwnDemosFolder);
    for (auto it = file.data.cbegin(); it != file.data.cend(); ++it) {
        const QVariant value = demoMoment(it.key(), it.value(), opened);
        service->itemGetOrCreateAndProduce(
            it.key(),
            itemValue(it.key(), ownDemo ? demoText(value) : value, definitions.value(it.key())));
    }

    const QHash<QString, const SettingsFile::Capability*> capabilities =
        file.getFilteredCapabilities(settingsTemplate.maxFwVersion, productId);
    for (auto it = capabilities.cbegin(); it != capabilities.cend(); ++it)
        service->itemGetOrCreateAndProduce(it.key(), qint32(1));

    service->itemGetOrCreateAndProduce(SettingsFile::productIdPath, qint32(productId));
    service->itemGetOrCreateAndProduce(QStringLiteral("/Connected"), qint32(1));
    service->itemGetOrCreateAndProduce(QStringLiteral("/Connect"), false);
    service->itemGetOrCreateAndProduce(QStringLiteral("/Disconnected"), false);

    if (!file.extendedData.isEmpty())
        mExtendedData = file.extendedData;

    if (!service->itemGet(SettingsFile::firmwareVersionPath))
        service->itemGetOrCreateAndProduce(SettingsFile::firmwareVersionPath,
                                           uint(settingsTemplate.maxFwVersion.comparable()));
    return {uid, SettingsManager::NoError};
}
