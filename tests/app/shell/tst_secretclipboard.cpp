#include "app/shell/PlatformHelper.h"
#include "app/shell/SecretClipboard.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>

// A copied password on the real (offscreen) clipboard: marked for clipboard
// managers, taken off after the delay, and never taking off what the user
// copied since.
class TestSecretClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void markedAndClearedAfterTheDelay()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        SecretClipboard secret(clipboard, 100);
        secret.copy(QStringLiteral("00001234"));
        QCOMPARE(clipboard->text(), QStringLiteral("00001234"));
        const QMimeData* data = clipboard->mimeData();
        QVERIFY(data);
        QCOMPARE(data->data(QString::fromLatin1(SecretClipboard::kPasswordHintFormat)),
                 QByteArrayLiteral("secret"));
        QVERIFY(secret.clearPending());
        QTRY_VERIFY(!secret.clearPending());
        QCOMPARE(clipboard->text(), QString());
    }

    void laterCopiesAreKept_data()
    {
        QTest::addColumn<QString>("later");
        QTest::newRow("other text") << QStringLiteral("a note of the user");
        QTest::newRow("emptied by the user") << QString();
    }

    void laterCopiesAreKept()
    {
        QFETCH(QString, later);
        QClipboard* clipboard = QGuiApplication::clipboard();
        SecretClipboard secret(clipboard, 100);
        secret.copy(QStringLiteral("00001234"));
        clipboard->setText(later);
        QTRY_VERIFY(!secret.clearPending());
        QCOMPARE(clipboard->text(), later);
    }

    // A second copy restarts the delay for the new secret.
    void secondCopyRestarts()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        SecretClipboard secret(clipboard, 200);
        secret.copy(QStringLiteral("11111111"));
        QTest::qWait(120);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        secret.copy(QStringLiteral("22222222"));
        QTest::qWait(120);
        // Still there while less than the delay (a coarse timer fires up to a
        // twentieth early) has gone since the second copy; a machine that
        // stalled the wait past it leaves the check undone.
        const QString held = clipboard->text();
        if (sinceSecond.elapsed() < 190)
            QCOMPARE(held, QStringLiteral("22222222"));
        QTRY_COMPARE(clipboard->text(), QString());
    }

    // What pages call: the program's helper, with the minute-long delay.
    void throughThePlatformHelper()
    {
        PlatformHelper::instance()->shareSecret(QStringLiteral("00004321"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        QCOMPARE(clipboard->text(), QStringLiteral("00004321"));
        auto* helper = clipboard->findChild<SecretClipboard*>();
        QVERIFY(helper);
        QVERIFY(helper->clearPending());
        QVERIFY(clipboard->mimeData()->hasFormat(
            QString::fromLatin1(SecretClipboard::kPasswordHintFormat)));
    }
};

QTEST_MAIN(TestSecretClipboard)
#include "tst_secretclipboard.moc"
