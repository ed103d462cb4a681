/*
 * Drives a SelfUpdateChecker through its methods, its Qt properties and two slots called by name,
 * and checks the stored choice, the signals and the progress figure. Each test builds its own
 * checker on its own network manager; the settings are what the tests share. initTestCase()
 * therefore redirects them before the first QSettings object exists, and init() empties them
 * before each test function and data row, so no test sees a choice that another one stored.
 */
#include "app/net/SelfUpdateChecker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {
// The tests read and write the setting under this key directly, so a checker that stored its
// choice under another name would fail here.
const QString kKey = QStringLiteral("SelfUpdateChecker/enableAutoUpdate");
}

class TestSelfUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Settings go to a folder of this test only.
        QVERIFY(mHome.isValid());
        // On Linux, Qt looks at this variable when it works out the settings folder, so it must be
        // set before the first QSettings object, which init() creates.
        qputenv("XDG_CONFIG_HOME", mHome.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("TamseloConnectTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_selfupdatechecker"));
    }

    void init() { QSettings().clear(); }

    void storedChoiceRoundTrip()
    {
        QNetworkAccessManager manager;
        {
            SelfUpdateChecker checker(manager);
            QSignalSpy changed(&checker, &SelfUpdateChecker::autoUpdateEnabledChanged);
            QVERIFY(checker.autoUpdateEnabled()); // absent means on

            // Writing the cached value again neither signals nor writes.
            checker.enableAutoUpdate(true);
            QCOMPARE(changed.count(), 0);
            QVERIFY(!QSettings().contains(kKey));

            // The QML write path.
            QVERIFY(checker.setProperty("autoUpdateEnabled", false));
            QCOMPARE(changed.count(), 1);
            // QSettings objects on the same store in one process see each other's changes at once,
            // so no sync is needed before this read.
            QCOMPARE(QSettings().value(kKey), QVariant(false));
            checker.enableAutoUpdate(false);
            QCOMPARE(changed.count(), 1);
        }
        // The first checker is gone, so false can only come from the settings, not from a cached
        // value.
        SelfUpdateChecker reopened(manager);
        QCOMPARE(reopened.property("autoUpdateEnabled"), QVariant(false));
    }

    void readSeesChangeMadeElsewhere()
    {
        QNetworkAccessManager manager;
        SelfUpdateChecker checker(manager);
        QSignalSpy changed(&checker, &SelfUpdateChecker::autoUpdateEnabledChanged);
        QSettings().setValue(kKey, false);
        // The read itself notices the foreign change and emits the signal; the second read finds
        // nothing new and stays silent.
        QVERIFY(!checker.autoUpdateEnabled());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!checker.autoUpdateEnabled());
        QCOMPARE(changed.count(), 1);
    }

    void noUpdateIsEverKnown()
    {
        QNetworkAccessManager manager;
        SelfUpdateChecker checker(manager);
        QSignalSpy requests(&manager, &QNetworkAccessManager::finished);
        QSignalSpy available(&checker, &SelfUpdateChecker::signalUpdateAvailable);
        checker.checkForUpdates();
        checker.abortUpdateDownload(); // nothing running: nothing happens
        QCoreApplication::processEvents();
        // Replies are children of their manager, so this catches a request still running, while
        // the finished spy catches one that has ended.
        QCOMPARE(manager.findChildren<QNetworkReply*>().size(), 0);
        QCOMPARE(requests.count(), 0);
        QCOMPARE(available.count(), 0);
        QCOMPARE(checker.property("isThereANewVersion"), QVariant(false));
        QCOMPARE(checker.property("newVersionAvailable"), QVariant(QString()));
        QCOMPARE(checker.property("downloadUpdateProgress"), QVariant(0));
    }

    void downloadProgress_data()
    {
        QTest::addColumn<qint64>("downloaded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << qint64(50) << qint64(100) << 50;
        // 2 of 3 is 66.67 percent; the fraction is cut off, where rounding would give 67.
        QTest::newRow("truncated") << qint64(2) << qint64(3) << 66;
        QTest::newRow("done") << qint64(4096) << qint64(4096) << 100;
        // 3,000,000,000 exceeds the 32-bit signed maximum of 2,147,483,647, so the row fails if
        // the byte counts are narrowed.
        QTest::newRow("large file") << qint64(3'000'000'000) << qint64(6'000'000'000) << 50;
        // No usable total: a zero total must not divide by zero.
        QTest::newRow("unknown total") << qint64(500) << qint64(-1) << 0;
        QTest::newRow("zero total") << qint64(500) << qint64(0) << 0;
        // 300 of 100 would be 300 percent; the result is capped at 100.
        QTest::newRow("more than announced") << qint64(300) << qint64(100) << 100;
    }

    void downloadProgress()
    {
        QFETCH(qint64, downloaded);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QNetworkAccessManager manager;
        SelfUpdateChecker checker(manager);
        QSignalSpy changed(&checker, &SelfUpdateChecker::downloadProgressChanged);
        // The slot is looked up by name and argument types at run time, so renaming it breaks this
        // check and not the build.
        QVERIFY(QMetaObject::invokeMethod(&checker, "setupDownloadProgress",
                                          Q_ARG(qint64, downloaded), Q_ARG(qint64, total)));
        QCOMPARE(checker.downloadUpdateProgress(), percent);
        // A new checker stands at 0, so a result of 0 is no change and emits nothing.
        QCOMPARE(changed.count(), percent == 0 ? 0 : 1);
    }

    void downloadErrors()
    {
        QNetworkAccessManager manager;
        SelfUpdateChecker checker(manager);
        QSignalSpy errors(&checker, &SelfUpdateChecker::signalError);
        QVERIFY(QMetaObject::invokeMethod(
            &checker, "setupDownloadError",
            Q_ARG(QNetworkReply::NetworkError, QNetworkReply::OperationCanceledError)));
        QCOMPARE(errors.count(), 0); // a cancelled download is silent
        QVERIFY(QMetaObject::invokeMethod(
            &checker, "setupDownloadError",
            Q_ARG(QNetworkReply::NetworkError, QNetworkReply::ContentNotFoundError)));
        QCOMPARE(errors.count(), 1);
        // 203 is the numeric value of ContentNotFoundError. Only the start is compared, which
        // leaves the wording after the code free.
        QVERIFY(errors.at(0).at(0).toString().startsWith(
            QStringLiteral("Error downloading update. Code: 203. ")));
    }

private:
    // Removes the folder when the test object is destroyed, after the last test.
    QTemporaryDir mHome;
};

QTEST_GUILESS_MAIN(TestSelfUpdateChecker)
#include "tst_selfupdatechecker.moc"
