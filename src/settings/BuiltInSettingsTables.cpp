#include "settings/BuiltInSettingsTables.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

const QString kTemplateFolder = QStringLiteral(":/settings_files");
const QString kRegisterFile = QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
const QString kItemListFile = QStringLiteral(":/ext/shared-definitions/json/item_list.json");

struct SharedTables
{
    QMutex mutex;
    bool templatesRead = false;
    SettingsTemplates templates;
    bool typesRead = false;
    QHash<QString, QString> types;
};

SharedTables& sharedTables()
{
    static SharedTables tables;
    return tables;
}

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

SettingsTemplates readTemplates()
{
    QDirIterator it(kTemplateFolder, {QStringLiteral("*.vozo")},
                    QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    QStringList found;
    while (it.hasNext())
        found.append(it.next());
    // The walk's own order is not stable across builds; a product listed by
    // two templates must always get the same one.
    std::sort(found.begin(), found.end());
    QList<SettingsTemplates::File> files;
    for (const QString& path : std::as_const(found)) {
        SettingsFile file(path);
        if (!file.readFile()) {
            tcWarning(lcSettings) << "Unable to load default file" << path;
            continue;
        }
        files.append({path, file.productIds});
    }
    return SettingsTemplates(files);
}

} // namespace

SettingsTemplates BuiltInSettingsTables::templates()
{
    SharedTables& shared = sharedTables();
    const QMutexLocker lock(&shared.mutex);
    if (!shared.templatesRead) {
        shared.templatesRead = true;
        shared.templates = readTemplates();
    }
    return shared.templates;
}

QHash<QString, QString> BuiltInSettingsTables::itemTypes()
{
    SharedTables& shared = sharedTables();
    const QMutexLocker lock(&shared.mutex);
    if (!shared.typesRead) {
        shared.typesRead = true;
        shared.types = readItemTypes(kRegisterFile, kItemListFile);
    }
    return shared.types;
}

QHash<QString, QString> BuiltInSettingsTables::readItemTypes(const QString& registerFile,
                                                             const QString& itemListFile)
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
    return types;
}
