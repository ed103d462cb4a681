#include "platform/preferences/PreferencesFormat.h"

#include "platform/preferences/IniText.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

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

// Why Qt refused to write `path` before the format's writer ran: the steps
// it takes first (the file opened for writing, a new file with bytes in it
// beside it, as its lock file and its temporary file are), with the system's
// reason for the first that fails.
QString refusal(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadWrite))
            return wholefile::failure(file, errno);
    } else {
        errno = 0;
        if (!QDir().mkpath(info.absolutePath()))
            return wholefile::systemReason(errno);
    }
    QTemporaryFile beside(info.absolutePath() + QStringLiteral("/.preferences-XXXXXX"));
    errno = 0;
    if (!beside.open())
        return wholefile::failure(beside, errno);
    errno = 0;
    if (beside.write("\n", 1) != 1)
        return wholefile::failure(beside, errno);
    QString reason;
    if (!wholefile::flush(beside, &reason))
        return reason;
    return QCoreApplication::translate("PreferencesFormat", "The file could not be replaced.");
}

} // namespace

PreferencesFormat::PreferencesFormat()
{
    mLater.setSingleShot(true);
    connect(&mLater, &QTimer::timeout, this, [this] {
        lookForRefusal();
        mLaterRan = true;
    });
}

PreferencesFormat::~PreferencesFormat() = default;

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
    // Called by the application object's constructor, or at once when it
    // exists; the watch waits for its event loop.
    qAddPreRoutine([] {
        QMetaObject::invokeMethod(
            instance(), [] { instance()->watch(); }, Qt::QueuedConnection);
    });
}

QSettings::Format PreferencesFormat::format()
{
    return gFormat;
}

void PreferencesFormat::watch()
{
    auto* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (mWatching || !dispatcher)
        return;
    mWatching = true;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PreferencesFormat::idle);
}

void PreferencesFormat::idle()
{
    // Told already: the change waits for the next write that succeeds
    // (every QSettings made tries it again), and trying again here would
    // only repeat the refusal.
    if (mTold)
        return;
    // Nothing but the waiting look ran since the last idle: no new look, or
    // the program would wake itself for ever.
    if (mLaterRan) {
        mLaterRan = false;
        return;
    }
    if (!mSinceLook.isValid() || mSinceLook.elapsed() >= kLookEveryMs)
        lookForRefusal();
    else if (!mLater.isActive())
        mLater.start(int(kLookEveryMs - mSinceLook.elapsed()));
}

void PreferencesFormat::lookForRefusal()
{
    mSinceLook.start();
    if (mTold)
        return;
    if (!mProbe) {
        mProbe = std::make_unique<QSettings>();
        // Changes are made to the user's own file; the system's fallbacks
        // need no look.
        mProbe->setFallbacksEnabled(false);
    } else if (changeWaiting()) {
        mProbe->sync();
    } else {
        return;
    }
    if (mProbe->status() == QSettings::NoError)
        return;
    const QString file = mProbe->fileName();
    // The status stays once set: a fresh probe for the next change, made
    // (which tries the change again) once this refusal has been told.
    mProbe.reset();
    written(false, refusal(file), file);
}

// What the file's QSettings share in memory, as text, beside the file's text
// as last read or written: a change that Qt refused leaves them apart. (Held
// as text, not values: a value that is not equal to itself, a NaN, would
// look like a change for ever.) Qt may still fail to put a written text in
// place after the writer returned: such a text counts once the file holds it.
bool PreferencesFormat::changeWaiting()
{
    QSettings::SettingsMap held;
    const QStringList keys = mProbe->allKeys();
    for (const QString& key : keys)
        held.insert(key, mProbe->value(key));
    const QByteArray text = initext::encode(held);
    const QString file = mProbe->fileName();
    const QMutexLocker lock(&mKnownLock);
    const auto known = mKnown.constFind(file);
    if (known == mKnown.cend() ? held.isEmpty() : *known == text)
        return false;
    const auto written = mWritten.find(file);
    if (written == mWritten.end() || *written != text)
        return true;
    QFile onDisk(file);
    if (!onDisk.open(QIODevice::ReadOnly) || onDisk.readAll() != text)
        return true;
    mKnown.insert(file, text);
    mWritten.erase(written);
    return false;
}

void PreferencesFormat::known(const QString& file, const QByteArray& text, bool placed)
{
    const QMutexLocker lock(&mKnownLock);
    (placed ? mKnown : mWritten).insert(file, text);
}

bool PreferencesFormat::read(QIODevice& device, QSettings::SettingsMap& map)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    map = parsed(*file);
    instance()->known(file->fileName(), initext::encode(map), true);
    return true;
}

bool PreferencesFormat::write(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    const QByteArray bytes = initext::encode(map);
    QString reason;
    errno = 0;
    bool kept = file->write(bytes) == bytes.size();
    if (!kept)
        reason = wholefile::failure(*file, errno);
    else
        kept = wholefile::flush(*file, &reason);
    if (kept)
        instance()->known(file->fileName(), bytes, false);
    instance()->written(kept, reason, file->fileName());
    return kept;
}

void PreferencesFormat::written(bool kept, const QString& reason, const QString& file)
{
    if (kept) {
        mTold = false;
        return;
    }
    if (mTold.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this, reason, file] { emit notKept(reason, file); }, Qt::QueuedConnection);
}
