// The installer password: entries against the salted hash of the
// configuration, stored forms that must not unlock anything, and silence in
// the log.
#include "settings/InstallerPassword.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The sixth byte is zero. QByteArrayLiteral takes the length from the literal, so all eight bytes
// count; a plain C string would end after the fifth.
const QByteArray kSalt = QByteArrayLiteral("\x13\x37\xc0\xde\x42\x00\x99\x7f");

QStringList gLog;
QtMessageHandler gPrevious = nullptr;

// A Qt message handler is a plain function that cannot carry state, hence the two globals. Each
// message also goes on to the handler that was there before, so the test's own output still shows.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    gLog << message;
    if (gPrevious)
        gPrevious(type, context, message);
}

} // namespace

class TstInstallerPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entries_data();
    void entries();
    void unusableStoredValues_data();
    void unusableStoredValues();
    void readsTheConfigurationAndLogsNothing();
    void setByTheScript();

private:
    QTemporaryDir m_config;
};

void TstInstallerPassword::initTestCase()
{
    QVERIFY(m_config.isValid());
    // QSettings derives its file from this folder and the two names, so all three are set before
    // any test makes a QSettings object; otherwise the tests would write into the user's own
    // configuration.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_installerpassword"));
}

void TstInstallerPassword::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as set") << "kvt" << true;
    QTest::newRow("capitals") << "KVT" << true;
    QTest::newRow("mixed") << "kVt" << true;
    QTest::newRow("other letters") << "kvu" << false;
    QTest::newRow("longer") << "kvtx" << false;
    QTest::newRow("shorter") << "kv" << false;
    QTest::newRow("blank before") << " kvt" << false;
    QTest::newRow("empty") << "" << false;
}

void TstInstallerPassword::entries()
{
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    const InstallerPassword password(InstallerPassword::storedValue(QStringLiteral("kvt"), kSalt));
    QVERIFY(password.isConfigured());
    QCOMPARE(password.check(entry), accepted);
}

void TstInstallerPassword::unusableStoredValues_data()
{
    const QString good = InstallerPassword::storedValue(QStringLiteral("kvt"), kSalt);
    // The stored form has three parts joined by dollar signs: scheme, salt and digest. The rows
    // built from them spoil one part and keep the others sound, so a refusal can be put down to
    // that part.
    const QStringList parts = good.split(u'$');
    QTest::addColumn<QString>("stored");
    QTest::newRow("nothing") << QString();
    QTest::newRow("plain password") << "kvt";
    QTest::newRow("other scheme") << QStringLiteral("md5$%1$%2").arg(parts.at(1), parts.at(2));
    QTest::newRow("no salt") << QStringLiteral("sha256$$%1").arg(parts.at(2));
    // 62 digits are 31 whole bytes, so only a check of the length can refuse this one; the row
    // after it has the full 64 characters and can only fail on their kind.
    QTest::newRow("short digest")
        << QStringLiteral("sha256$%1$%2").arg(parts.at(1), parts.at(2).left(62));
    QTest::newRow("not hex") << QStringLiteral("sha256$%1$%2").arg(parts.at(1), QString(64, u'z'));
    QTest::newRow("extra part") << good + QStringLiteral("$00");
}

// The empty entry is tried too: a value that could not be read must not turn into an empty
// password that an empty entry matches.
void TstInstallerPassword::unusableStoredValues()
{
    QFETCH(QString, stored);
    const InstallerPassword password(stored);
    QVERIFY(!password.isConfigured());
    QVERIFY(!password.check(QStringLiteral("kvt")));
    QVERIFY(!password.check(QString()));
}

void TstInstallerPassword::readsTheConfigurationAndLogsNothing()
{
    {
        QSettings settings;
        settings.setValue(QString::fromLatin1(InstallerPassword::kSettingsKey),
                          InstallerPassword::storedValue(QStringLiteral("kvt"), kSalt));
    }
    gLog.clear();
    gPrevious = qInstallMessageHandler(collect);
    const InstallerPassword password;
    const bool right = password.check(QStringLiteral("KVT"));
    const bool wrong = password.check(QStringLiteral("abc"));
    // Put back before the checks, because a failing QVERIFY leaves the function at once and
    // collect() would stay installed for the tests after it.
    qInstallMessageHandler(gPrevious);
    QVERIFY(right);
    QVERIFY(!wrong);
    QVERIFY2(gLog.isEmpty(), qPrintable(gLog.join(u'\n')));
}

// The script the README gives installers writes the stored form where the
// program reads it, keeps the rest of the file and refuses what the entry
// cannot be.
void TstInstallerPassword::setByTheScript()
{
    const QString file = QSettings().fileName();
    QSettings().setValue(QStringLiteral("Other/Kept"), 7);
    // Gives the script's exit code, or -1 when it timed out or crashed, so neither can pass for
    // the 0 of success. Closing the write channel ends the script's input, which is all it gets
    // for the empty text.
    const auto run = [&file](const QByteArray& input) {
        QProcess script;
        script.start(QStringLiteral("sh"), {tcSourceFile(TC_SET_PASSWORD_SCRIPT), file});
        script.write(input);
        script.closeWriteChannel();
        return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit
                   ? script.exitCode()
                   : -1;
    };
    QCOMPARE(run("KVT\n"), 0);
    {
        const InstallerPassword password;
        QVERIFY(password.check(QStringLiteral("kvt")));
        QVERIFY(!password.check(QStringLiteral("kvu")));
    }
    QCOMPARE(QSettings().value(QStringLiteral("Other/Kept")).toInt(), 7);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().toLower().contains("kvt"));

    QVERIFY(run("k t\n") != 0);
    QVERIFY(run("") != 0);
    // Both refusals must leave the value set by the first run in place.
    QVERIFY(InstallerPassword().check(QStringLiteral("kvt")));
}

QTEST_GUILESS_MAIN(TstInstallerPassword)
#include "tst_installerpassword.moc"
