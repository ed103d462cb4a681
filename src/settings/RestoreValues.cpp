#include "settings/RestoreValues.h"

#include "platform/kxqitems/KxQItem.h"
#include "registers/translate/KxregDataTranslator.h"
#include "settings/CapabilityGates.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"
#include "settings/SettingsManager.h"

#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The phase layout of the QF inverters is set up by the installer for the
// site; a file from another site must not change it.
const QString kPhaseConfigurationPath = QStringLiteral("/Settings/System/MultiPhaseConfiguration");

// The first-use setup's flags are views of one register: applying one from
// a file would write the whole register, steps the user never chose included.
const QString kFirstUseSetupFlagsPrefix = QStringLiteral("/Settings/FirstUseSetup/");

bool skipsPhaseConfiguration(uint productId)
{
    return (productId >= 0xA401 && productId <= 0xA404) ||
           (productId >= 0xA441 && productId <= 0xA445);
}

void collectBelow(const KxQItem* item, QList<KxQItem*>& out)
{
    for (KxQItem* child : item->itemChildren()) {
        out.append(child);
        collectBelow(child, out);
    }
}

bool isNumber(const QVariant& v)
{
    return v.canConvert<double>() && v.metaType().id() != QMetaType::QString &&
           v.metaType().id() != QMetaType::QByteArray;
}

// The range of values a register type can hold; an untyped setting is
// taken as the signed 32-bit number its marker belongs to.
std::pair<double, double> typeRange(const QString& type)
{
    if (type == QLatin1String("un8"))
        return {0.0, double(0xFF)};
    if (type == QLatin1String("un16"))
        return {0.0, double(0xFFFF)};
    if (type == QLatin1String("un32"))
        return {0.0, double(0xFFFFFFFFu)};
    if (type == QLatin1String("un64"))
        return {0.0, double(std::numeric_limits<quint64>::max())};
    if (type == QLatin1String("sn8"))
        return {-128.0, 127.0};
    if (type == QLatin1String("sn16"))
        return {-32768.0, 32767.0};
    if (type == QLatin1String("sn64"))
        return {double(std::numeric_limits<qint64>::min()),
                double(std::numeric_limits<qint64>::max())};
    return {double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())};
}

// The setting's own definition names the value: its default, an entry of
// its values, or a range narrower than the register type's. A range that is
// only the type's own holds every marker, and names none of them.
bool definesValue(const SettingsFile::Setting& setting, const QString& type, const QVariant& value)
{
    if (setting.defaultValue.isValid() && RestoreValues::sameValue(setting.defaultValue, value))
        return true;
    for (const QVariant& listed : setting.values) {
        if (RestoreValues::sameValue(listed, value))
            return true;
    }
    if (!setting.min.isValid() || !setting.max.isValid())
        return false;
    const double min = setting.min.toDouble();
    const double max = setting.max.toDouble();
    const auto [typeMin, typeMax] = typeRange(type);
    if (min <= typeMin && max >= typeMax)
        return false;
    const double number = value.toDouble();
    return number >= min && number <= max;
}

// Register steps per unit of the item's value (a scale of 100 for 0.01 V),
// as the item's service publishes them; 0 when it publishes none.
double stepsPerUnit(const KxQItem* item)
{
    const double resolution = item->itemProperty("resolution").toDouble();
    return resolution > 0.0 ? std::round(1.0 / resolution) : 0.0;
}

} // namespace

const QString RestoreValues::connectedPath = QStringLiteral("/Connected");

RestoreValues::RestoreValues(const QHash<QString, QString>& itemTypes) : mItemTypes(itemTypes) {}

uint RestoreValues::deviceNumber(KxQItem* service, const QString& path)
{
    KxQItem* item = service->itemGetOrCreate(path, true, true);
    return item ? item->getValue().toUInt() : 0;
}

bool RestoreValues::identified(KxQItem* service)
{
    return deviceNumber(service, SettingsFile::productIdPath) != 0 &&
           deviceNumber(service, SettingsFile::firmwareVersionPath) != 0;
}

bool RestoreValues::connected(KxQItem* service)
{
    // Looked up, never made: a made item would be asked for.
    const KxQItem* item = service->itemGet(connectedPath);
    if (!item)
        return true;
    if (item->state() == KxQItem::Offline)
        return false;
    return item->state() != KxQItem::Synchronized || item->getLocalValue().toBool();
}

QList<KxQItem*> RestoreValues::itemsBelow(const KxQItem* item)
{
    QList<KxQItem*> out;
    if (item)
        collectBelow(item, out);
    return out;
}

QVariant RestoreValues::invalidValue(const QString& type)
{
    if (type == QLatin1String("un8"))
        return qint32(0xFF);
    if (type == QLatin1String("un16"))
        return qint32(0xFFFF);
    if (type == QLatin1String("un32"))
        return quint32(0xFFFFFFFF);
    if (type == QLatin1String("sn8"))
        return qint32(0x7F);
    if (type == QLatin1String("sn16"))
        return qint32(0x7FFF);
    if (type == QLatin1String("un64"))
        return quint64(0xFFFFFFFFFFFFFFFF);
    if (type == QLatin1String("sn64"))
        return qint64(0x7FFFFFFFFFFFFFFF);
    return qint32(0x7FFFFFFF);
}

bool RestoreValues::isNotAvailable(const QString& type, const QVariant& fileValue)
{
    return isNumber(fileValue) && sameValue(fileValue, invalidValue(type));
}

bool RestoreValues::holdsNoValue(const SettingsFile::Setting* setting, const QString& type,
                                 const QVariant& fileValue)
{
    if (SettingsFile::isNullValue(fileValue))
        return true;
    return isNotAvailable(type, fileValue) && !(setting && definesValue(*setting, type, fileValue));
}

bool RestoreValues::sameValue(const QVariant& a, const QVariant& b, const KxQItem* item)
{
    if (!isNumber(a) || !isNumber(b))
        return a == b;
    const double steps = item ? stepsPerUnit(item) : 0.0;
    // Rounded as a write rounds a value into the register.
    if (steps > 0.0)
        return std::round(a.toDouble() * steps) == std::round(b.toDouble() * steps);
    return a.toDouble() == b.toDouble();
}

int RestoreValues::collect(KxQItem* service, const SettingsTemplates& templates,
                           const QString& filePath)
{
    const uint productId = deviceNumber(service, SettingsFile::productIdPath);
    const kx::AppVersion firmware(deviceNumber(service, SettingsFile::firmwareVersionPath));
    return collect(service, productId, firmware, templates.value(productId), filePath);
}

int RestoreValues::collect(KxQItem* service, uint productId, kx::AppVersion firmware,
                           const QString& templatePath, const QString& filePath)
{
    mEntries.clear();
    mMissingSettings.clear();
    mMissingUnit.clear();
    mUnmatched.clear();

    SettingsFile settingsTemplate(templatePath);
    SettingsFile file(filePath);
    settingsTemplate.readFile();
    if (!file.readFile())
        return file.tooLarge ? SettingsManager::FileTooLarge : SettingsManager::InvalidFile;
    if (!file.productIds.contains(productId))
        return SettingsManager::WrongProduct;
    if (file.currentAppVersion < file.fileAppVersion)
        return SettingsManager::FileAppVersionIsNewer;
    if (file.dataFwVersion.isNewerThan(firmware))
        return SettingsManager::FileFwNewerThanProduct;

    const bool skipPhases = skipsPhaseConfiguration(productId);
    // What the device says it has counts as much as what the file's source had.
    const QList<SettingsFile::Capability> reported =
        file.getReportedCapabilities() + CapabilityGates::reportedBy(service, settingsTemplate);
    const QList<const SettingsFile::Setting*> settings =
        settingsTemplate.getFilteredSettings(firmware, file.dataFwVersion, productId, reported);
    for (const SettingsFile::Setting* setting : settings) {
        if (skipPhases && setting->path == kPhaseConfigurationPath) {
            tcInfo(lcSettings) << "Skipping the path" << setting->path
                               << "due to Exception OCT-02-25";
            continue;
        }
        if (setting->path.startsWith(kFirstUseSetupFlagsPrefix)) {
            tcInfo(lcSettings) << "Not applying the flag" << setting->path;
            continue;
        }
        if (!settingsTemplate.isRegExSetting(setting->path)) {
            const auto value = file.data.constFind(setting->path);
            if (value == file.data.cend())
                continue;
            KxQItem* item = service->itemGet(setting->path);
            if (item) {
                tcInfo(lcSettings) << "Match for path:" << setting->path;
                mEntries.append(entryFor(item, setting->path, *setting, value.value()));
            } else if (!holdsNoValue(setting, mItemTypes.value(setting->path), value.value())) {
                // A value the device has nowhere to take: never written, and
                // the restore must say so rather than look complete.
                tcWarning(lcSettings) << "No item for" << setting->path << "on the device";
                mEntries.append(
                    Entry{nullptr, setting->path, setting->label, value.value(), false});
                mUnmatched.append(setting->label.isEmpty() ? setting->path : setting->label);
            }
            continue;
        }
        const QRegularExpression pattern = SettingsFile::pathPattern(setting->path);
        for (auto it = file.data.cbegin(); it != file.data.cend(); ++it) {
            if (!pattern.match(it.key()).hasMatch())
                continue;
            // A page binds the units it can show, whatever the device has, and
            // a save writes the ones without a value as null: such a key
            // describes no unit, so a system without it still takes the file.
            const bool unset = holdsNoValue(setting, mItemTypes.value(it.key()), it.value());
            KxQItem* item = unset ? service->itemGet(it.key()) : unitItem(service, it.key());
            if (!item && unset)
                continue;
            if (!item) {
                mEntries.clear();
                // Only a device that is there can say it lacks a unit: a read
                // that failed on the way, the line going, tells nothing of it.
                if (!connected(service) || lostOnTheWay(service->itemGet(it.key())))
                    return SettingsManager::DeviceLost;
                mMissingUnit = it.key();
                return SettingsManager::UnexpectedNumberOfDevices;
            }
            mEntries.append(entryFor(item, it.key(), *setting, it.value()));
        }
    }
    mMissingSettings = settingsTemplate.missingSettings;
    return SettingsManager::NoError;
}

KxQItem* RestoreValues::unitItem(KxQItem* service, const QString& path) const
{
    if (!mAskForUnits)
        return service->itemGet(path);
    KxQItem* item = service->itemGetOrCreate(path, true, true);
    if (item && item->state() == KxQItem::Offline && !item->getLocalValue().isValid())
        return nullptr;
    return item;
}

bool RestoreValues::lostOnTheWay(const KxQItem* item)
{
    return item && item->itemProperty(KxregDataTranslator::FailedOnTheWayProperty).toBool();
}

RestoreValues::Entry RestoreValues::entryFor(KxQItem* item, const QString& path,
                                             const SettingsFile::Setting& setting,
                                             const QVariant& fileValue) const
{
    const QString type = mItemTypes.value(path);
    const QString& label = setting.label;
    // Checked on the file's own value: decoded or replaced by a default, a
    // marker would turn into something to write.
    if (holdsNoValue(&setting, type, fileValue))
        return Entry{item, path, label, QVariant(), false};
    // A scaled register's marker (a current 65535 "off" in tenths of an
    // ampere) is beyond every number a write can give it.
    if (isNotAvailable(type, fileValue) && stepsPerUnit(item) > 1.0) {
        Entry entry{item, path, label, fileValue, false};
        entry.writtenAsNoValue = true;
        return entry;
    }
    Entry entry{item, path, label,
                SettingsFile::withInnerSecretsKept(path, fileValue, item->getLocalValue()), false};
    if (type.contains(QLatin1String("bytearray")))
        entry.value = QByteArray::fromBase64(fileValue.toString().toLatin1());

    const QVariant max = item->itemProperty("max");
    const QVariant min = item->itemProperty("min");
    const QVariant defaultValue = item->itemProperty("defaultValue");
    if (item->getLocalValue().isValid() && item->state() == KxQItem::Synchronized &&
        max.isValid() && min.isValid() && defaultValue.isValid()) {
        const float number = entry.value.toFloat();
        if (number > max.toFloat() || number < min.toFloat()) {
            entry.value = defaultValue;
            entry.outOfBounds = true;
        }
    }
    // JSON gives every number as a double, and a file may hold more digits
    // than the register has steps: a value the device already has, in its
    // own type and steps, does not count as a change.
    const QVariant current = item->getLocalValue();
    if (entry.value.isValid() && current.isValid() && sameValue(entry.value, current, item))
        entry.value = current;
    return entry;
}

bool RestoreValues::deviceHolds(const Entry& entry) const
{
    if (!entry.item)
        return false;
    const QVariant current = entry.item->getLocalValue();
    // The device's service shows the register's marker as no value: a
    // device that answered with it holds it.
    if (!current.isValid())
        return entry.item->state() == KxQItem::Synchronized &&
               isNotAvailable(mItemTypes.value(entry.path), entry.value);
    return sameValue(entry.value, current, entry.item);
}

QStringList RestoreValues::differing() const
{
    QStringList labels;
    for (const Entry& entry : mEntries) {
        if (!entry.value.isValid())
            continue;
        if (!entry.item || entry.item->state() != KxQItem::Synchronized || !deviceHolds(entry))
            labels.append(entry.label.isEmpty() ? entry.path : entry.label);
    }
    return labels;
}
