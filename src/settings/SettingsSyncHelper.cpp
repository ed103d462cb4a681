/*
 * Builds the sets of registers shared per product id and settings version from JSON tables, and
 * answers whether an item path falls in one. The constructor loads each listed table; all products
 * a file lists get the same register set for each version it names. checkPath resolves the path to
 * a register code through KxRegsHelper, which also resolved the names at load, so the two are
 * matched by number and not by text.
 */
#include "settings/SettingsSyncHelper.h"

#include "registers/helpers/KxRegsHelper.h"
#include "settings/SettingsLog.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

const QStringList SettingsSyncHelper::jsonFileList{
    QStringLiteral(":/ext/shared-definitions/json/settings_sync_qf.json")};

namespace {

// Keeps only the low 16 bits: "0x1A381" gives 0xA381. Text that is not hex, or a number above 32
// bits, gives 0.
quint16 productIdFromText(QString text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 16);
    return ok && number <= 0xFFFFFFFFULL ? quint16(number & 0xFFFF) : 0;
}

} // namespace

SettingsSyncHelper::SettingsSyncHelper(QObject* parent) : QObject(parent)
{
    tcDebug(lcSettingsSync) << "SettingsSyncHelper" << jsonFileList;
    for (const QString& path : jsonFileList)
        loadKxRegDataFromFile(path);
}

void SettingsSyncHelper::loadKxRegDataFromFile(const QString& path)
{
    QFile file(path);
    // A file that does not open leaves the table as it was; JSON that does not parse yields empty
    // objects and adds nothing either.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();

    QSet<quint16> products;
    const QJsonArray devices = root.value(QLatin1String("device")).toArray();
    for (const QJsonValue& device : devices) {
        const quint16 id = productIdFromText(device.toString());
        products.insert(id);
        tcDebug(lcSettingsSync)
            << "loadKxRegDataFromFile"
            << "ProductId:"
            << QStringLiteral("0x") +
                   QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
    }

    const QJsonObject versions = root.value(QLatin1String("kxregs_settings_sync")).toObject();
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it) {
        const quint16 version = quint16(it.key().toUInt() & 0xFFFF);
        QSet<quint16> registers;
        const QJsonArray names = it.value().toArray();
        for (const QJsonValue& name : names) {
            const quint16 id = KxRegsHelper::getKxRegCodeFromKxRegName(name.toString());
            // Code 0 means the name is unknown: it is dropped, and the other names still form the
            // set.
            if (id == 0) {
                tcDebug(lcSettingsSync) << "loadKxRegDataFromFile"
                                        << "WARNING! unrecognized KxReg" << name.toString();
                continue;
            }
            registers.insert(id);
        }
        tcDebug(lcSettingsSync) << "loadKxRegDataFromFile"
                                << "Version" << version << "|" << names;
        for (const quint16 product : std::as_const(products))
            mTable.insert({product, version}, registers);
    }
}

bool SettingsSyncHelper::checkPath(const QString& path, ushort productId, ushort version) const
{
    const auto set = mTable.constFind({productId, version});
    if (set == mTable.constEnd())
        return false;
    // A path that resolves to no register is never shared.
    const quint16 id = KxRegsHelper::getKxRegCodeFromItemPath(path, productId);
    return id != 0 && set->contains(id);
}
