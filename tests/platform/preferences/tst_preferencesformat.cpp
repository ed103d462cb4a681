// The program's preferences file: read and written as Qt's own text, and
// under a file size limit (which fails writes as a nearly full disk does)
// either replaced whole or left byte for byte as it was, with the user told
// once.
#include "platform/preferences/PreferencesFormat.h"
#include "tests/platform/wholefile/FileSizeLimit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

class TstPreferencesFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sameTextAsQt_data();
    void sameTextAsQt();
    void changeUnderLimit_data();
    void changeUnderLimit();
    void qmlSettingsUnderLimit();

private:
    QByteArray fileBytes() const;
    void writeFull();

    QTemporaryDir mConfig;
    QString mPath;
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
    QTest::newRow("key with spaces and signs")
        << "Dialog files/last folder: #1 %" << QVariant(QStringLiteral("/tmp/a b#c"));
    QTest::newRow("group named General") << "General/x" << QVariant(1);
    QTest::newRow("number") << "lastPage" << QVariant(3);
    QTest::newRow("decimal") << "scale" << QVariant(1.25);
    QTest::newRow("bool") << "keepScreenOn" << QVariant(true);
    QTest::newRow("bytes") << "pins/gw" << QVariant(QByteArray("\x00\x01\xff()", 5));
    QTest::newRow("list") << "recent" << QVariant(QStringList{"a", "b,c", ""});
    QTest::newRow("map") << "portal/account"
                         << QVariant(QVariantMap{{"user", "u"}, {"expires", 17}});
    QTest::newRow("long line") << "blob" << QVariant(QString(40000, QLatin1Char('x')));
}

// Files of earlier versions (the native format) read the same, and what is
// written now reads the same in Qt's native format.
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
    QSettings again(mPath, QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("language")).toString(), QStringLiteral("fr"));
    QCOMPARE(again.value(QStringLiteral("folders/kind 0")).toString(),
             QStringLiteral("/elsewhere"));
    QCOMPARE(again.value(QStringLiteral("folders/kind 119")).toString(),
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

// The pages' QML Settings write the same file the same way.
void TstPreferencesFormat::qmlSettingsUnderLimit()
{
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
        FileSizeLimit bound{rlim_t(1000)};
        page->setProperty("language", QStringLiteral("fr"));
        page.reset();
    }
    QCOMPARE(fileBytes(), old);
    QVERIFY(told.wait());
    QCOMPARE(told.size(), 1);
}

QTEST_GUILESS_MAIN(TstPreferencesFormat)
#include "tst_preferencesformat.moc"
