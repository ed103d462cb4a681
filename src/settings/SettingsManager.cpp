#include "SettingsManager.h"

#include "KxQItem.h"
#include "KxQItemLocal.h"
#include "KxQItemProducer.h"
#include "KxServiceType.h"
#include "SettingsFile.h"
#include "SettingsLog.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace {

const QString kTemplateFolder = QStringLiteral(":/settings_files");
const QString kRegisterFile = QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
const QString kItemListFile = QStringLiteral(":/ext/shared-definitions/json/item_list.json");
const QString kFirmwareVersionPath = QStringLiteral("/FirmwareVersion");
// Files written before this application version (6.30) are not understood.
constexpr int kOldestFileVersion = 0x0630FE;

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QJsonObject();
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    return object;
}

// A template pattern is stored with plain slashes.
QRegularExpression pathPattern(const QString& path)
{
    return QRegularExpression(QString(path).replace(u'/', QStringLiteral("\\/")));
}

} // namespace

SettingsManager::SettingsManager(KxQItem* root, QObject* parent) : QObject(parent), mRoot(root)
{
    mTemplateFolders.append(PathInfo{kTemplateFolder, false, QDirIterator::NoIteratorFlags});
    loadDefaultSettingsFiles();
    getItemTypes(kRegisterFile, kItemListFile);
}

SettingsManager::~SettingsManager() = default;

void SettingsManager::loadDefaultSettingsFiles()
{
    for (const PathInfo& folder : std::as_const(mTemplateFolders)) {
        QDirIterator::IteratorFlags flags = folder.flags;
        if (folder.recursive)
            flags |= QDirIterator::Subdirectories;
        QDirIterator it(folder.path, {QStringLiteral("*.vozo")},
                        QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, flags);
        QStringList found;
        while (it.hasNext())
            found.append(it.next());
        // The walk's own order is not stable across builds; a product listed
        // by two templates must always get the same one.
        std::sort(found.begin(), found.end());
        for (const QString& path : std::as_const(found)) {
            SettingsFile file(path);
            if (!file.readFile()) {
                qCWarning(lcSettings) << "[STMNGR]"
                                      << "Unable to load default file" << path;
                continue;
            }
            for (uint productId : std::as_const(file.productIds))
                mTemplates.insert(productId, path);
        }
    }
}

void SettingsManager::getItemTypes(const QString& registerFile, const QString& itemListFile)
{
    QHash<QString, QString> typeByRegister;
    const QJsonArray registers =
        readJsonObject(registerFile).value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& entry : registers) {
        const QJsonObject object = entry.toObject();
        typeByRegister.insert(object.value(QLatin1String("name")).toString(),
                              object.value(QLatin1String("type")).toString());
    }

    QHash<QString, QString> types;
    const QJsonArray items = readJsonObject(itemListFile).value(QLatin1String("items")).toArray();
    for (const QJsonValue& entry : items) {
        const QJsonObject object = entry.toObject();
        const auto type = typeByRegister.constFind(object.value(QLatin1String("kxreg")).toString());
        if (type != typeByRegister.constEnd())
            types.insert(object.value(QLatin1String("path")).toString(), type.value());
    }
    mItemTypes = types;
}

QVariant SettingsManager::itemValue(const QString& path, const QVariant& value) const
{
    if (!mItemTypes.value(path).contains(QLatin1String("bytearray")))
        return value;
    return QByteArray::fromBase64(value.toString().toLatin1());
}

QVariantMap SettingsManager::settingsInfo(const QString& path) const
{
    SettingsFile file(path);
    QStringList ids;
    if (file.readFile()) {
        for (const uint id : std::as_const(file.productIds))
            ids << QString::number(id);
    }
    return {{QStringLiteral("description"), file.description},
            {QStringLiteral("prodIds"), ids.join(QLatin1Char(','))}};
}

QString SettingsManager::createFakeTarget(const QString& path, int pid)
{
    SettingsFile file(path);
    qCInfo(lcSettings) << "[STMNGR]"
                       << "Creating fake target from" << path << "and pid" << pid;

    if (!file.readFile()) {
        emit error(InvalidFile);
        qCWarning(lcSettings) << "[STMNGR]"
                              << "Invalid settings file";
        return QString();
    }
    if (file.currentAppVersion < file.fileAppVersion) {
        emit error(FileAppVersionIsNewer);
        qCCritical(lcSettings) << "[STMNGR]" << errorDescription(FileAppVersionIsNewer);
        return QString();
    }
    if (SettingsFile::versionToHexTC(file.appVersion) <= kOldestFileVersion) {
        emit error(FileAppVersionIsOlder);
        qCCritical(lcSettings) << "[STMNGR]" << errorDescription(FileAppVersionIsOlder);
        return QString();
    }

    const uint productId = pid != 0 ? uint(pid) : file.productIds.constFirst();
    const auto templatePath = mTemplates.constFind(productId);
    SettingsFile settingsTemplate(templatePath != mTemplates.constEnd() ? templatePath.value()
                                                                        : QString());
    if (templatePath == mTemplates.constEnd() || !settingsTemplate.readFile()) {
        emit error(SettingsDefinitionNotFound);
        qCCritical(lcSettings) << "[STMNGR]" << errorDescription(SettingsDefinitionNotFound);
        return QString();
    }

    const QString uid = QStringLiteral("com.duraraverodiz.%1.faketarget_%2")
                            .arg(getServiceType(file.productIds.constFirst()))
                            .arg(QRandomGenerator::global()->generate());
    // The producer goes with its service: both stay for the rest of the run
    // unless the service is taken out of the tree.
    auto* producer = new KxQItemProducer();
    auto* service = new KxQItemLocal(producer);
    producer->setParent(service);
    producer->setServices(service);
    if (!mRoot || !mRoot->itemAddChild(uid, service)) {
        qCWarning(lcSettings) << "[STMNGR]"
                              << "Could not add demo service" << uid;
        delete service;
        return QString();
    }

    const kx::AppVersion version = file.maxFwVersion;
    const QList<const SettingsFile::Setting*> ownSettings =
        file.getFilteredSettings(version, version, productId, {});
    for (const SettingsFile::Setting* setting : ownSettings)
        service->itemGetOrCreateAndProduce(setting->path,
                                           itemValue(setting->path, setting->defaultValue));

    const QList<const SettingsFile::Setting*> ranges =
        settingsTemplate.getFilteredSettings(version, version, productId, {});
    for (const SettingsFile::Setting* setting : ranges) {
        QList<KxQItem*> targets;
        if (settingsTemplate.isRegExSetting(setting->path)) {
            const QRegularExpression pattern = pathPattern(setting->path);
            for (auto it = file.data.cbegin(); it != file.data.cend(); ++it) {
                if (pattern.match(it.key()).hasMatch())
                    targets.append(service->itemGetOrCreate(it.key(), true, true));
            }
        } else {
            targets.append(service->itemGetOrCreate(setting->path, true, true));
        }
        for (KxQItem* item : std::as_const(targets)) {
            if (!item)
                continue;
            item->itemProduceProperty("min", setting->min, KxQItem::Synchronized);
            item->itemProduceProperty("max", setting->max, KxQItem::Synchronized);
            item->itemProduceProperty("defaultValue", setting->defaultValue, KxQItem::Synchronized);
        }
    }

    for (auto it = file.data.cbegin(); it != file.data.cend(); ++it)
        service->itemGetOrCreateAndProduce(it.key(), itemValue(it.key(), it.value()));

    const QHash<QString, const SettingsFile::Capability*> capabilities =
        file.getFilteredCapabilities(settingsTemplate.maxFwVersion, productId);
    for (auto it = capabilities.cbegin(); it != capabilities.cend(); ++it)
        service->itemGetOrCreateAndProduce(it.key(), qint32(1));

    service->itemGetOrCreateAndProduce(QStringLiteral("/ProductId"), qint32(productId));
    service->itemGetOrCreateAndProduce(QStringLiteral("/Connected"), qint32(1));
    service->itemGetOrCreateAndProduce(QStringLiteral("/Connect"), false);
    service->itemGetOrCreateAndProduce(QStringLiteral("/Disconnected"), false);

    if (!file.extendedData.isEmpty())
        mExtendedData = file.extendedData;

    if (!service->itemGet(kFirmwareVersionPath))
        service->itemGetOrCreateAndProduce(kFirmwareVersionPath,
                                           uint(settingsTemplate.maxFwVersion.comparable()));
    return uid;
}

QString SettingsManager::errorDescription(int code) const
{
    QString text;
    switch (code) {
    case NoError:
        text = tr("No error");
        break;
    case WrongProduct:
        text = tr("#%1 Settings file not for this product");
        break;
    case InvalidFile:
        text = tr("#%1 Invalid settings file");
        break;
    case RestoreFailed:
        text = tr("#%1 Error restoring settings from file, check all settings");
        break;
    case FileAppVersionIsOlder:
        text = tr("#%1 File created with an older TamseloConnect version. <br><br> To open this "
                  "settings file, first connect to the same type of product that was used to "
                  "create it. <br><br> For more information, as well as a possible solution to "
                  "open this file, <a "
                  "href=\"https://www.tamselo.example/manual/settings-files#older-files\">see "
                  "this section in the manual</a>.");
        break;
    case FileAppVersionIsNewer:
        text = tr("#%1 File created with a newer TamseloConnect version, update first");
        break;
    case FileFwNewerThanProduct:
        text = tr("#%1 File created for a newer firmware version, update your device firmware to "
                  "use this file");
        break;
    case FileFwNewerThanBuiltin:
        text = tr("#%1 File created for an unsupported firmware version, update TamseloConnect");
        break;
    case SettingsDefinitionNotFound:
        text = tr("#%1 Missing settings definition for this product");
        break;
    case UnexpectedNumberOfDevices:
        text = tr("#%1 Number of connected devices or system setup doesn't match with the data "
                  "stored in the settings file.");
        break;
    default:
        return tr("Unknown error");
    }
    return text.contains(QLatin1String("%1")) ? text.arg(code) : text;
}

QJsonObject SettingsManager::getExtendedData() const
{
    return mExtendedData;
}
