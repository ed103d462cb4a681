// The program's preferences file: written as Qt's own text, byte for byte,
// with Qt's own count of disk syncs and nothing written elsewhere; under a
// file size limit (which fails writes as a nearly full disk does) either
// replaced whole or left byte for byte as it was, with the user told once;
// and a change that Qt refuses before the format writes (a read-only file or
// folder, no byte free) told the same way.
#include "platform/preferences/PreferencesFormat.h"
#include "tests/platform/wholefile/FileSizeLimit.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace {

// Every disk sync that this process asks for, Qt's included: these stand in
// for the C library's and count.
std::atomic<int> gSyncs{0};

using SyncCall = int (*)(int);

SyncCall next(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

// File calls of this process on any of the preferences' names (the file, its
// fallbacks, its lock and temporary files): the organisation is in each.
std::atomic<int> gFileCalls{0};

void countFileCall(const char* path)
{
    if (path && std::strstr(path, "Tamselo Test"))
        ++gFileCalls;
}

template <typename Call> Call nextCall(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// The mode an open call carries only when it may make a file.
mode_t openMode(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

} // namespace

// The C library's file calls that Qt's file system engine makes, counted and
// passed on.
extern "C" {
int open(const char* path, int flags, ...)
{
    static const auto real = nextCall<int (*)(const char*, int, ...)>("open");
    countFileCall(path);
    va_list args;
    va_start(args, flags);
    const mode_t mode = openMode(flags, args);
    va_end(args);
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...)
{
    static const auto real = nextCall<int (*)(const char*, int, ...)>("open64");
    countFileCall(path);
    va_list args;
    va_start(args, flags);
    const mode_t mode = openMode(flags, args);
    va_end(args);
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...)
{
    static const auto real = nextCall<int (*)(int, const char*, int, ...)>("openat");
    countFileCall(path);
    va_list args;
    va_start(args, flags);
    const mode_t mode = openMode(flags, args);
    va_end(args);
    return real(dir, path, flags, mode);
}
int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* info)
{
    static const auto real =
        nextCall<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    countFileCall(path);
    return real(dir, path, flags, mask, info);
}
int stat64(const char* path, struct stat64* info)
{
    static const auto real = nextCall<int (*)(const char*, struct stat64*)>("stat64");
    countFileCall(path);
    return real(path, info);
}
int lstat64(const char* path, struct stat64* info)
{
    static const auto real = nextCall<int (*)(const char*, struct stat64*)>("lstat64");
    countFileCall(path);
    return real(path, info);
}
int access(const char* path, int mode)
{
    static const auto real = nextCall<int (*)(const char*, int)>("access");
    countFileCall(path);
    return real(path, mode);
}
}

namespace {

// The event loop run for `ms`, blocking between events as the program's does
// (a test's qWait never blocks); returns how often it went to sleep.
int runLoop(int ms)
{
    int sleeps = 0;
    QEventLoop loop;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, [&sleeps] { ++sleeps; });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    return sleeps;
}

} // namespace

extern "C" int fdatasync(int fd)
{
    static const SyncCall real = next("fdatasync");
    ++gSyncs;
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const SyncCall real = next("fsync");
    ++gSyncs;
    return real(fd);
}

namespace {

// While it lives, file permissions hold for this thread even when it runs as
// root (which passes them by its capabilities), as they do for a user: the
// capabilities that pass them are taken out of the effective set and put
// back after. Without them (not root) nothing changes.
class FilePermissionsHold
{
public:
    FilePermissionsHold()
    {
        mActive = ::syscall(SYS_capget, &mHeader, mSaved) == 0;
        __user_cap_data_struct lowered[2] = {mSaved[0], mSaved[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        mActive = mActive && ::syscall(SYS_capset, &mHeader, lowered) == 0;
    }
    ~FilePermissionsHold()
    {
        if (mActive)
            ::syscall(SYS_capset, &mHeader, mSaved);
    }
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;

    bool active() const { return mActive; }

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2]{};
    bool mActive = false;
};

// The program's catalogue as far as the system's reasons go: each in
// brackets, so a reason in the C library's words shows as one.
class ReasonTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        return qstrcmp(context, "SystemReason") == 0
                   ? QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']')
                   : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TstPreferencesFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sameTextAsQt_data();
    void sameTextAsQt();
    void syncsAndPlaceAsQt();
    void changeUnderLimit_data();
    void changeUnderLimit();
    void refusedChange_data();
    void refusedChange();
    void qmlSettingsUnderLimit_data();
    void qmlSettingsUnderLimit();
    void atRestWhileBusy();
    void refusedWhileBusy();

private:
    QByteArray fileBytes() const;
    void writeFull();
    QByteArray qtText(const QSettings::SettingsMap& map);
    QVariant onDisk(const QString& key);

    QTemporaryDir mConfig;
    QString mPath;
    int mQtFiles = 0;
};

void TstPreferencesFormat::initTestCase()
{
    QVERIFY(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Test"));
    QCoreApplication::setApplicationName(QStringLiteral("Preferences"));
    PreferencesFormat::install();
    mPath = QSettings().fileName();
    QCOMPARE(QSettings().format(), PreferencesFormat::format());
    QCOMPARE(mPath,
             QSettings(QSettings::NativeFormat, QSettings::UserScope,
                       QCoreApplication::organizationName(), QCoreApplication::applicationName())
                 .fileName());
}

void TstPreferencesFormat::init()
{
    QSettings().clear();
    QFile::remove(mPath);
}

// A value as the file on disk holds it: read from a copy, since every
// QSettings of the file's own name shares what this process holds of it.
QVariant TstPreferencesFormat::onDisk(const QString& key)
{
    const QString copy = mConfig.filePath(QStringLiteral("disk-%1.ini").arg(++mQtFiles));
    QFile::copy(mPath, copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
}

// Qt's own text of `map`, as its writer makes a fresh file.
QByteArray TstPreferencesFormat::qtText(const QSettings::SettingsMap& map)
{
    const QString path = mConfig.filePath(QStringLiteral("qt-%1.ini").arg(++mQtFiles));
    {
        QSettings qt(path, QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            qt.setValue(it.key(), it.value());
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TstPreferencesFormat::fileBytes() const
{
    QFile file(mPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// About the size of a user's file: the language and 120 remembered keys.
void TstPreferencesFormat::writeFull()
{
    QSettings settings;
    settings.setValue(QStringLiteral("language"), QStringLiteral("de"));
    for (int i = 0; i < 120; ++i)
        settings.setValue(QStringLiteral("folders/kind %1").arg(i),
                          QStringLiteral("/home/user/Documents/settings files/%1").arg(i));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void TstPreferencesFormat::sameTextAsQt_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string") << "language" << QVariant(QStringLiteral("fr"));
    QTest::newRow("text with commas, quotes and lines")
        << "group/sub/note" << QVariant(QStringLiteral("a, \"b\"; c=d\n\tē ü 中"));
    QTest::newRow("text outside the first plane") << "emoji" << QVariant(QStringLiteral("a 😀 b"));
    QTest::newRow("controls, a zero before hex digits and a backslash")
        << "ctl"
        << QVariant(QString::fromUtf16(u"\a\b\f\r\v\x01\x1f\x7f\\", 9) + QChar(u'\0') +
                    QStringLiteral("ab"));
    QTest::newRow("a zero before text outside the first plane")
        << "zero" << QVariant(QChar(u'\0') + QStringLiteral("😀a"));
    QTest::newRow("spaces at the ends") << "padded" << QVariant(QStringLiteral(" x "));
    QTest::newRow("starts with @") << "at" << QVariant(QStringLiteral("@Invalid()"));
    QTest::newRow("key with spaces and signs")
        << "Dialog files/last folder: #1 %" << QVariant(QStringLiteral("/tmp/a b#c"));
    QTest::newRow("key beyond Latin-1") << "Ordner/Straße 中" << QVariant(1);
    QTest::newRow("group named General") << "General/x" << QVariant(1);
    QTest::newRow("group named general") << "general/x" << QVariant(1);
    QTest::newRow("number") << "lastPage" << QVariant(3);
    QTest::newRow("large number") << "bytes" << QVariant(qulonglong(1) << 63);
    QTest::newRow("decimal") << "scale" << QVariant(1.25);
    QTest::newRow("bool") << "keepScreenOn" << QVariant(true);
    QTest::newRow("bytes") << "pins/gw" << QVariant(QByteArray("\x00\x01\xff()1", 6));
    QTest::newRow("list") << "recent" << QVariant(QStringList{"a", "b,c", ""});
    QTest::newRow("empty list") << "none" << QVariant(QStringList{});
    QTest::newRow("list of one") << "one" << QVariant(QVariantList{7});
    QTest::newRow("map") << "portal/account"
                         << QVariant(QVariantMap{{"user", "u"}, {"expires", 17}});
    QTest::newRow("time") << "portal/expires"
                          << QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC));
    QTest::newRow("rectangle") << "window/frame" << QVariant(QRect(-10, 20, 800, 600));
    QTest::newRow("size and point") << "window/size" << QVariant(QSize(3, 4));
    QTest::newRow("point") << "window/pos" << QVariant(QPoint(-1, 2));
    QTest::newRow("long line") << "blob" << QVariant(QString(40000, QLatin1Char('x')));
}

// Files of earlier versions (the native format) read the same, what is
// written now reads the same in Qt's native format, and it is the very text
// Qt writes.
void TstPreferencesFormat::sameTextAsQt()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const auto native = [] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QCoreApplication::organizationName(),
                                           QCoreApplication::applicationName());
    };
    {
        auto old = native();
        old->setValue(QStringLiteral("before"), QStringLiteral("kept"));
        old->setValue(key, value);
    }
    const QByteArray nativeBytes = fileBytes();
    QSettings settings;
    QCOMPARE(settings.value(key), native()->value(key));
    QCOMPARE(settings.value(QStringLiteral("before")).toString(), QStringLiteral("kept"));
    settings.setValue(QStringLiteral("after"), 2);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(native()->value(key), settings.value(key));
    QCOMPARE(native()->value(QStringLiteral("after")).toInt(), 2);
    QVERIFY(fileBytes().size() > nativeBytes.size());
    QCOMPARE(fileBytes(), qtText({{QStringLiteral("before"), QStringLiteral("kept")},
                                  {key, value},
                                  {QStringLiteral("after"), 2}}));
}

// A save syncs the disk as often as Qt's own format (its lock file and the
// file), and writes nothing in the temporary folder: one that cannot be
// written (a full /tmp) does not stop it.
void TstPreferencesFormat::syncsAndPlaceAsQt()
{
    writeFull();
    const QString blocked = mConfig.filePath(QStringLiteral("not-a-folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    const std::unique_ptr<void, void (*)(void*)> tmp(
        new QByteArray(qgetenv("TMPDIR")), [](void* old) {
            qputenv("TMPDIR", *static_cast<QByteArray*>(old));
            delete static_cast<QByteArray*>(old);
        });
    qputenv("TMPDIR", QFile::encodeName(blocked));
    QSignalSpy told(PreferencesFormat::instance(), &PreferencesFormat::notKept);

    gSyncs = 0;
    {
        QSettings settings;
        settings.setValue(QStringLiteral("language"), QStringLiteral("fr"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    const int ours = gSyncs.exchange(0);
    {
        QSettings qt(mConfig.filePath(QStringLiteral("qt-syncs.ini")), QSettings::IniFormat);
        qt.setValue(QStringLiteral("language"), QStringLiteral("fr"));
        qt.sync();
    }
    const int qts = gSyncs.exchange(0);

    QCOMPARE(onDisk(QStringLiteral("language")).toString(), QStringLiteral("fr"));
    QVERIFY(qts > 0);
    QCOMPARE(ours, qts);
    QVERIFY(told.isEmpty());
}
void TstPreferencesFormat::changeUnderLimit_data()
{
    QTest::addColumn<int>("limit");
    // Qt holds a file this small in its buffer until it renames it.
    QTest::newRow("a fifth of the file fits") << 1000;
    QTest::newRow("all but the last line fits") << -1;
}

void TstPreferencesFormat::changeUnderLimit()
{
    QFETCH(int, limit);
    writeFull();
    const QByteArray old = fileBytes();
    QVERIFY2(old.size() > 5000, QByteArray::number(old.size()).constData());
    if (limit < 0)
        limit = int(old.lastIndexOf('\n', old.size() - 2)) + 1;

    QSignalSpy told(PreferencesFormat::instance(), &PreferencesFormat::notKept);
    QSettings settings;
    {
        FileSizeLimit bound{rlim_t(limit)};
        QVERIFY(bound.active());
        settings.setValue(QStringLiteral("language"), QStringLiteral("fr"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::AccessError);
        settings.setValue(QStringLiteral("folders/kind 0"), QStringLiteral("/elsewhere"));
        settings.sync();
    }
    QCOMPARE(fileBytes(), old);
    QCOMPARE(QDir(QFileInfo(mPath).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(mPath).fileName()});
    // Said once, with the system's reason, after the writer returned.
    QVERIFY(told.isEmpty());
    QVERIFY(told.wait());
    QCOMPARE(told.size(), 1);
    const QString reason = told.at(0).at(0).toString();
    QVERIFY(!reason.isEmpty());
    QVERIFY(reason != QStringLiteral("Unknown error"));

    // The changes wait in memory and are written with the next one.
    settings.setValue(QStringLiteral("theme"), 1);
    settings.sync();
    QCOMPARE(onDisk(QStringLiteral("language")).toString(), QStringLiteral("fr"));
    QCOMPARE(onDisk(QStringLiteral("folders/kind 0")).toString(), QStringLiteral("/elsewhere"));
    QCOMPARE(onDisk(QStringLiteral("folders/kind 119")).toString(),
             QStringLiteral("/home/user/Documents/settings files/119"));

    // A failure after a success is said again.
    {
        FileSizeLimit bound{rlim_t(limit)};
        settings.setValue(QStringLiteral("theme"), 2);
        settings.sync();
    }
    QVERIFY(told.wait());
    QCOMPARE(told.size(), 2);
}

void TstPreferencesFormat::refusedChange_data()
{
    QTest::addColumn<QString>("refusal");
    // Qt's lock file cannot be made: no byte of it can be written.
    QTest::newRow("no byte free") << "full";
    // Left by a start under sudo: the user may not write it.
    QTest::newRow("read-only file") << "file";
    QTest::newRow("read-only folder") << "folder";
}

// Qt gives up before the format's writer runs and only sets the status of
// the QSettings that tried: here one made for the change and gone with it,
// as the program's are.
void TstPreferencesFormat::refusedChange()
{
    QFETCH(QString, refusal);
    writeFull();
    const QByteArray old = fileBytes();
    const QString folder = QFileInfo(mPath).path();
    const auto refuse = [&](const QString& value) {
        QSignalSpy told(PreferencesFormat::instance(), &PreferencesFormat::notKept);
        std::unique_ptr<FileSizeLimit> full;
        std::unique_ptr<FilePermissionsHold> permissions;
        if (refusal == "full") {
            full = std::make_unique<FileSizeLimit>(0);
            if (!full->active())
                return QVariantList();
        } else {
            const QString path = refusal == "file" ? mPath : folder;
            if (::chmod(QFile::encodeName(path).constData(), refusal == "file" ? 0444 : 0555) != 0)
                return QVariantList();
            permissions = std::make_unique<FilePermissionsHold>();
        }
        QSettings().setValue(QStringLiteral("language"), value);
        told.wait();
        permissions.reset();
        full.reset();
        ::chmod(QFile::encodeName(mPath).constData(), 0644);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        return told.size() == 1 ? told.takeFirst() : QVariantList();
    };

    // The reason in the program's words, which a translated message holds.
    ReasonTranslator words;
    QVERIFY(QCoreApplication::installTranslator(&words));
    const QVariantList first = refuse(QStringLiteral("fr"));
    QCoreApplication::removeTranslator(&words);
    QCOMPARE(first.size(), 2);
    const QString reason = first.at(0).toString();
    QVERIFY2(reason.size() > 2 && reason.startsWith(QLatin1Char('[')) &&
                 reason.endsWith(QLatin1Char(']')),
             qPrintable(reason));
    QCOMPARE(first.at(1).toString(), mPath);
    QCOMPARE(fileBytes(), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(mPath).fileName()});

    // Kept in memory and written with the next change that may be.
    QSettings().setValue(QStringLiteral("theme"), 1);
    QCOMPARE(onDisk(QStringLiteral("language")).toString(), QStringLiteral("fr"));
    QCOMPARE(onDisk(QStringLiteral("theme")).toInt(), 1);

    // Said again after a success.
    QCOMPARE(refuse(QStringLiteral("it")).size(), 2);
}

void TstPreferencesFormat::qmlSettingsUnderLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("a fifth of the file fits") << 1000;
    QTest::newRow("no byte free") << 0;
}

// The pages' QML Settings write the same file the same way, when the page
// goes.
void TstPreferencesFormat::qmlSettingsUnderLimit()
{
    QFETCH(int, limit);
    writeFull();
    const QByteArray old = fileBytes();
    QSignalSpy told(PreferencesFormat::instance(), &PreferencesFormat::notKept);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Qt.labs.settings\n"
                      "Settings { property string language: \"de\" }",
                      QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QCOMPARE(page->property("language").toString(), QStringLiteral("de"));
    {
        FileSizeLimit bound{rlim_t(limit)};
        page->setProperty("language", QStringLiteral("fr"));
        page.reset();
        QVERIFY(told.wait());
    }
    QCOMPARE(fileBytes(), old);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.at(0).at(1).toString(), mPath);
}

// While the GUI thread works (as while anything animates) and no change
// waits, the watch makes no file call; once the work stops, the thread
// sleeps until the next event, without the watch waking it.
void TstPreferencesFormat::atRestWhileBusy()
{
    writeFull();
    QTimer frames;
    int drawn = 0;
    connect(&frames, &QTimer::timeout, this, [&drawn] { ++drawn; });
    frames.start(16);
    // The watch's first looks: its own QSettings made, the last write
    // found in place.
    runLoop(800);
    gFileCalls = 0;
    runLoop(2000);
    QVERIFY2(drawn > 60, QByteArray::number(drawn).constData());
    QCOMPARE(gFileCalls.load(), 0);

    frames.stop();
    // One sleep until the watch's waiting look, one after it until the end.
    const int sleeps = runLoop(1500);
    QVERIFY2(sleeps <= 3, QByteArray::number(sleeps).constData());
}

// A change refused while the GUI thread works is still found and told.
void TstPreferencesFormat::refusedWhileBusy()
{
    writeFull();
    QTimer frames;
    frames.start(16);
    runLoop(800);
    QSignalSpy told(PreferencesFormat::instance(), &PreferencesFormat::notKept);
    QCOMPARE(::chmod(QFile::encodeName(mPath).constData(), 0444), 0);
    {
        FilePermissionsHold permissions;
        QVERIFY(permissions.active() || ::geteuid() != 0);
        QSettings().setValue(QStringLiteral("language"), QStringLiteral("sv"));
        runLoop(1000);
    }
    ::chmod(QFile::encodeName(mPath).constData(), 0644);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.at(0).at(1).toString(), mPath);
}

QTEST_GUILESS_MAIN(TstPreferencesFormat)
#include "tst_preferencesformat.moc"
