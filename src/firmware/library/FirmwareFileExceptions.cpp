#include "firmware/library/FirmwareFileExceptions.h"

#include "firmware/formats/FirmwareLog.h"
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

constexpr const char* kLoadWhere = "loadFwFileExceptions";

QString exceptionExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

void FirmwareFileExceptions::load(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    mEntries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonArray elements = QJsonDocument::fromJson(file.readAll())
                                    .object()
                                    .value(QStringLiteral("exceptions"))
                                    .toArray();
    for (const QJsonValue& value : elements) {
        const QJsonObject element = value.toObject();
        const QJsonValue actionValue = element.value(QStringLiteral("action"));
        bool ok = actionValue.isDouble();
        quint32 action = ok ? quint32(actionValue.toInt(-1)) : 0;
        if (actionValue.isString())
            action = actionValue.toString().toUInt(&ok);
        const QString fileName = element.value(QStringLiteral("fileName")).toString();
        if (!ok || action > NoDownloadExtension) {
            tcWarning(lcFirmware) << kLoadWhere << "Ignoring exception with unknown action:"
                                  << actionValue.toVariant().toString() << "fileName:" << fileName;
            continue;
        }
        Entry entry;
        entry.fileName = fileName;
        entry.md5 = element.value(QStringLiteral("md5sum")).toString();
        entry.source = element.value(QStringLiteral("source")).toString();
        entry.action = Action(action);
        QString idText = element.value(QStringLiteral("productId")).toString();
        if (idText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            idText.remove(0, 2);
        entry.productId = idText.toUInt(&ok, 16);
        if (!ok)
            entry.productId = 0;
        if (entry.action == NoDownloadProduct && entry.productId == 0) {
            tcWarning(lcFirmware) << kLoadWhere
                                  << "Ignoring product based exception without a valid productId:"
                                  << element.value(QStringLiteral("productId")).toString();
            continue;
        }
        if (entry.action == NoDownloadExtension && exceptionExtension(fileName).isEmpty()) {
            tcWarning(lcFirmware)
                << kLoadWhere
                << "Ignoring extension based exception without a valid fileName extension:"
                << fileName;
            continue;
        }
        mEntries.append(entry);
        tcDebug(lcFirmware) << kLoadWhere << "| fileName:" << entry.fileName
                            << "| md5sum:" << entry.md5
                            << "| productId:" << QString::number(entry.productId, 16)
                            << "| source:" << entry.source << "| action:" << action
                            << "| remark:" << element.value(QStringLiteral("remark")).toString();
    }
}

bool FirmwareFileExceptions::matches(const FileMetadata& metadata, Action action) const
{
    for (const Entry& entry : mEntries) {
        if (entry.action != action)
            continue;
        switch (action) {
        case NoDownloadProduct:
            if (metadata.productIds.contains(entry.productId))
                return true;
            break;
        case NoDownloadExtension:
            if (exceptionExtension(entry.fileName)
                    .compare(metadata.extension, Qt::CaseInsensitive) == 0)
                return true;
            break;
        default:
            if ((!entry.md5.isEmpty() &&
                 entry.md5.compare(metadata.md5, Qt::CaseInsensitive) == 0) ||
                (!entry.fileName.isEmpty() &&
                 entry.fileName.compare(metadata.originalName, Qt::CaseInsensitive) == 0))
                return true;
            break;
        }
    }
    return false;
}

QStringList FirmwareFileExceptions::fileNames(Action action) const
{
    QStringList names;
    for (const Entry& entry : mEntries)
        if (entry.action == action && !entry.fileName.isEmpty())
            names.append(entry.fileName);
    return names;
}
