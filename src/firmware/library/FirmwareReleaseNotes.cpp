#include "firmware/library/FirmwareReleaseNotes.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareCatalog.h"
#include "firmware/library/FirmwareUtils.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>

FirmwareReleaseNotes::FirmwareReleaseNotes(const QString& folder) : mFolder(QDir::cleanPath(folder))
{
}

QString FirmwareReleaseNotes::fileName(quint32 releaseId)
{
    return QStringLiteral("%1.md").arg(releaseId, 8, 10, QLatin1Char('0'));
}

QString FirmwareReleaseNotes::pathOf(quint32 releaseId) const
{
    return QDir::cleanPath(mFolder + QLatin1Char('/') + fileName(releaseId));
}

bool FirmwareReleaseNotes::has(quint32 releaseId) const
{
    return QDir(mFolder).exists() && QFileInfo::exists(pathOf(releaseId));
}

void FirmwareReleaseNotes::store(const QJsonArray& notes, FirmwareCatalog& catalog) const
{
    const char* const where = "onReleaseNotesListReceived";
    QDir().mkpath(mFolder);
    for (const QJsonValue& value : notes) {
        const QJsonObject entry = value.toObject();
        const quint32 release = FirmwareUtils::feedNumber(entry.value(QStringLiteral("idRelease")));
        const QString text = entry.value(QStringLiteral("changelog")).toString();
        quint32 product = 0;
        for (auto it = catalog.releases.cbegin(); it != catalog.releases.cend(); ++it) {
            if (it.value() == release) {
                product = it.key();
                break;
            }
        }
        if (product == 0 || !catalog.active.contains(product))
            continue;
        if (catalog.active.value(product).releaseId != release) {
            FileMetadata copy = catalog.active.value(product);
            copy.releaseId = release;
            catalog.addFileMetadata(copy, true);
        }
        const QString name = fileName(release);
        const QString file = pathOf(release);
        if (QFileInfo::exists(file)) {
            QFile stored(file);
            const QString old =
                stored.open(QIODevice::ReadOnly) ? QString::fromUtf8(stored.readAll()) : QString();
            stored.close();
            if (!text.isEmpty() && text.size() == old.size())
                continue;
            if (text.isEmpty())
                tcDebug(lcFirmware) << where << "Release notes is empty, file needs to be removed."
                                    << "ReleaseId" << release;
            if (text.size() != old.size())
                tcDebug(lcFirmware)
                    << where << "Release notes size different, file needs to be updated."
                    << "ReleaseId" << release;
            const bool removed = QFile::remove(file);
            tcDebug(lcFirmware) << where << "File removed" << name << "|"
                                << (removed ? "OK" : "FAILED");
        }
        if (text.isEmpty())
            continue;
        if (wholefile::write(file, text.toUtf8()))
            tcDebug(lcFirmware) << where << "File correctly saved" << name;
        else
            tcDebug(lcFirmware) << where << "Failed when open the file" << name;
    }
}

QString FirmwareReleaseNotes::read(quint32 releaseId) const
{
    const char* const where = "getReleaseNotesByProductId";
    if (!QDir(mFolder).exists()) {
        tcDebug(lcFirmware) << where << "Release notes directory does not exist:" << mFolder;
        return {};
    }
    const QString path = pathOf(releaseId);
    QFile file(path);
    if (!file.exists()) {
        tcDebug(lcFirmware) << where << "Release notes file does not exist:" << path;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        tcWarning(lcFirmware) << where << "Release notes file cannot be opened:" << path;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
