#include "settings/DialogFiles.h"

#include "platform/wholefile/SameFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {

const QLatin1String kContentScheme("content");

QString folderPath(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

// What tells a write of the file: its size and the times of its last change
// of content and of entry (a file renamed over it has a new one); empty
// while there is none.
QString fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace

DialogFiles::DialogFiles(QObject* parent) : QObject(parent) {}

QString DialogFiles::localPath(const QUrl& answer)
{
    if (answer.isLocalFile())
        return QDir::cleanPath(answer.toLocalFile());
    if (answer.scheme() == kContentScheme)
        return answer.toString(QUrl::FullyEncoded);
    // A URL made from a plain path: a "?" or "#" in the file name parsed as
    // query or fragment belongs to the name.
    if (answer.scheme().isEmpty()) {
        QString text = answer.path(QUrl::FullyDecoded);
        if (answer.hasQuery())
            text += QLatin1Char('?') + answer.query(QUrl::FullyDecoded);
        if (answer.hasFragment())
            text += QLatin1Char('#') + answer.fragment(QUrl::FullyDecoded);
        return localPath(text);
    }
    return QString();
}

QString DialogFiles::localPath(const QString& answer)
{
    // A path is taken as it stands: a name may begin or end with a blank.
    if (answer.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(answer);
    const QString text = answer.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(text);
    // Tolerant: the text of a URL as QML prints it has its spaces decoded.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return QString();
    return localPath(url);
}

QUrl DialogFiles::localUrl(const QString& answer)
{
    const QString path = localPath(answer);
    if (path.isEmpty())
        return QUrl();
    if (path.startsWith(kContentScheme + QLatin1Char(':')))
        return QUrl(path);
    return QUrl::fromLocalFile(path);
}

QString DialogFiles::pathOf(const QVariant& answer)
{
    if (answer.metaType() == QMetaType::fromType<QUrl>())
        return localPath(answer.toUrl());
    return localPath(answer.toString());
}

QUrl DialogFiles::urlOf(const QVariant& answer)
{
    const QString path = pathOf(answer);
    if (path.isEmpty())
        return QUrl();
    return path.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(path) : QUrl(path);
}

bool DialogFiles::fileExists(const QVariant& answer)
{
    const QString path = pathOf(answer);
    return path.startsWith(QLatin1Char('/')) && QFileInfo(path).isFile();
}

bool DialogFiles::sameFile(const QVariant& a, const QVariant& b)
{
    return wholefile::sameFile(pathOf(a), pathOf(b));
}

QUrl DialogFiles::startFolder(const QString& kind)
{
    settleChoice(kind);
    const QString kept = QSettings().value(settingsKey(kind)).toString();
    if (!kind.isEmpty() && kept.startsWith(QLatin1Char('/')) && QFileInfo(kept).isDir())
        return QUrl::fromLocalFile(kept);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QUrl::fromLocalFile(documents);
    return QUrl::fromLocalFile(QDir::homePath());
}

void DialogFiles::rememberFolder(const QString& kind, const QVariant& answer)
{
    const QString path = pathOf(answer);
    if (kind.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return;
    QSettings().setValue(settingsKey(kind), folderPath(path));
}

void DialogFiles::noteChoice(const QString& kind, const QVariant& answer, bool saving)
{
    const QString path = pathOf(answer);
    if (kind.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return;
    QSettings settings;
    settings.remove(pendingKey(kind));
    if (!saving) {
        // Opening a named pipe waits for a writer: only a file is tried.
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            rememberFolder(kind, path);
        return;
    }
    settings.setValue(pendingKey(kind), QStringList{path, fileStamp(path)});
}

void DialogFiles::settleChoice(const QString& kind)
{
    if (kind.isEmpty())
        return;
    QSettings settings;
    const QStringList pending = settings.value(pendingKey(kind)).toStringList();
    if (pending.size() != 2)
        return;
    const QString stamp = fileStamp(pending.at(0));
    if (stamp.isEmpty() || stamp == pending.at(1))
        return;
    settings.remove(pendingKey(kind));
    rememberFolder(kind, pending.at(0));
}

QString DialogFiles::settingsKey(const QString& kind)
{
    return QStringLiteral("FileDialogs/") + kind;
}

QString DialogFiles::pendingKey(const QString& kind)
{
    return QStringLiteral("FileDialogWrites/") + kind;
}
