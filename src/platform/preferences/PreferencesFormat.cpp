#include "platform/preferences/PreferencesFormat.h"

#include "platform/wholefile/WholeFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cerrno>

namespace {

QSettings::Format gFormat = QSettings::InvalidFormat;

// Qt's own reader of its text, on the file already open. The path names the
// open descriptor rather than the file: a second QSettings on the file's own
// name would share the state (and lock) of the one that is reading it, and
// nothing needs writing first, so a full disk cannot fail the read and
// leave the preferences looking empty.
QSettings::SettingsMap parsed(const QFileDevice& file)
{
    QSettings::SettingsMap map;
    const QSettings text(QStringLiteral("/proc/self/fd/%1").arg(file.handle()),
                         QSettings::IniFormat);
    const QStringList keys = text.allKeys();
    for (const QString& key : keys)
        map.insert(key, text.value(key));
    return map;
}

// The reason a write came out short when the writer did not say: the next
// byte's.
QString reasonOfShortWrite(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (file.open(QIODevice::Append | QIODevice::Unbuffered) && file.write("\n", 1) != 1)
        return wholefile::failure(file, errno);
    return QCoreApplication::translate("PreferencesFormat", "The file came out incomplete.");
}

// Qt's text of `map`, as its own writer makes it. It writes only to files, and
// through the same buffered QSaveFile: the text is read back and taken only
// when every key is in it and its last line is whole, since Qt writes one
// line per key.
bool encoded(const QSettings::SettingsMap& map, QByteArray* bytes, QString* reason)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *reason = dir.errorString();
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("preferences.conf"));
    {
        QSettings text(path, QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text.setValue(it.key(), it.value());
        text.sync();
        if (text.status() != QSettings::NoError) {
            *reason = reasonOfShortWrite(path);
            return false;
        }
    }
    if (map.isEmpty()) {
        bytes->clear();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (!bytes->endsWith('\n') || parsed(file).keys() != map.keys()) {
        file.close();
        *reason = reasonOfShortWrite(path);
        return false;
    }
    return true;
}

} // namespace

PreferencesFormat* PreferencesFormat::instance()
{
    static PreferencesFormat* const watch = new PreferencesFormat;
    return watch;
}

void PreferencesFormat::install()
{
    if (gFormat != QSettings::InvalidFormat)
        return;
    instance();
    // "conf": the name the native format gives the file, so the file of an
    // earlier version is the one read.
    gFormat = QSettings::registerFormat(QStringLiteral("conf"), &PreferencesFormat::read,
                                        &PreferencesFormat::write);
    QSettings::setDefaultFormat(gFormat);
}

QSettings::Format PreferencesFormat::format()
{
    return gFormat;
}

bool PreferencesFormat::read(QIODevice& device, QSettings::SettingsMap& map)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    map = parsed(*file);
    return true;
}

bool PreferencesFormat::write(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    QString reason;
    QByteArray bytes;
    bool kept = file && encoded(map, &bytes, &reason);
    if (kept) {
        errno = 0;
        if (file->write(bytes) != bytes.size()) {
            reason = wholefile::failure(*file, errno);
            kept = false;
        } else {
            kept = wholefile::flush(*file, &reason);
        }
    }
    instance()->written(kept, reason);
    return kept;
}

void PreferencesFormat::written(bool kept, const QString& reason)
{
    if (kept) {
        mTold = false;
        return;
    }
    if (mTold.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this, reason] { emit notKept(reason); }, Qt::QueuedConnection);
}
