// The serial port opener on a real pty: lock files of other programs and of
// another copy of this program, in the forms they are written, and the
// failures a user who is not root meets (denied, busy), fed in at the open
// and the node probe, which a test run as root never meets for itself.
#include "transport/KxSerialPortOpener.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSerialPort/QSerialPort>
#include <QtTest/QtTest>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The slave of a fresh pty, linked into a folder of the test's own.
class Pty
{
public:
    explicit Pty(const QString& linkPath) : mLink(linkPath)
    {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
            return;
        mSlave = QString::fromLocal8Bit(::ptsname(mMaster));
        QFile::link(mSlave, mLink);
    }
    ~Pty()
    {
        QFile::remove(mLink);
        if (mMaster >= 0)
            ::close(mMaster);
    }
    bool isValid() const { return QFileInfo(mLink).exists(); }
    QString slave() const { return mSlave; }

private:
    QString mLink;
    QString mSlave;
    int mMaster = -1;
};

enum class Holder { None, Live, Dead, Self };

} // namespace

class TestKxSerialPortOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lockFileNames_data();
    void lockFileNames();
    void failures_data();
    void failures();

private:
    QProcess mLive; // a live process of another program, to hold locks
    qint64 mDeadPid = 0;
};

void TestKxSerialPortOpener::initTestCase()
{
    // As the program does: the name it gives itself is not the one Qt's
    // lock files carry.
    QCoreApplication::setApplicationName(QStringLiteral("Serial Opener Test"));
    mLive.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(mLive.waitForStarted());
    QProcess dead;
    dead.start(QStringLiteral("true"));
    QVERIFY(dead.waitForFinished());
    mDeadPid = dead.processId();
    if (mDeadPid == 0) {
        // Qt forgets the pid of a process that has ended: a pid past the
        // kernel's largest stands for one.
        mDeadPid = 4194305;
    }
    QVERIFY(!KxSerialPortOpener::processAlive(mDeadPid));
}

void TestKxSerialPortOpener::cleanupTestCase()
{
    mLive.kill();
    mLive.waitForFinished();
}

void TestKxSerialPortOpener::lockFileNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("usb") << "ttyUSB0" << QStringList{"LCK..ttyUSB0", "LCK.._dev_ttyUSB0"};
    QTest::newRow("pts") << "/dev/pts/3" << QStringList{"LCK..pts_3", "LCK.._dev_pts_3"};
    QTest::newRow("link") << "/tmp/a/ttyA" << QStringList{"LCK.._tmp_a_ttyA"};
}

void TestKxSerialPortOpener::lockFileNames()
{
    QFETCH(QString, port);
    QFETCH(QStringList, names);
    QCOMPARE(KxSerialPortOpener::lockFileNames(KxSerialPortOpener::locationOf(port)), names);
}

void TestKxSerialPortOpener::failures_data()
{
    QTest::addColumn<QByteArray>("lock"); // "%1" stands for the holder's pid
    QTest::addColumn<int>("holder");
    QTest::addColumn<bool>("binaryLock");
    QTest::addColumn<bool>("openFails"); // as Qt's port fails it
    QTest::addColumn<int>("probe");      // the node's errno after a failed open
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opened"); // the port's own open was tried
    QTest::addColumn<bool>("lockRemains");

    using F = KxSerialOpenFailure;
    const int live = int(Holder::Live);
    const int dead = int(Holder::Dead);
    const int none = int(Holder::None);
    QTest::newRow("free") << QByteArray() << none << false << false << 0 << int(F::None) << true
                          << false;
    QTest::newRow("denied") << QByteArray() << none << false << true << EACCES << int(F::NoAccess)
                            << true << false;
    QTest::newRow("denied, EPERM")
        << QByteArray() << none << false << true << EPERM << int(F::NoAccess) << true << false;
    QTest::newRow("busy: exclusive open")
        << QByteArray() << none << false << true << EBUSY << int(F::InUse) << true << false;
    QTest::newRow("no device") << QByteArray() << none << false << true << EIO
                               << int(F::OtherFailure) << true << false;
    // The classic form, which Qt's port would take over: never opened.
    QTest::newRow("foreign live lock, ten digits")
        << QByteArray("%1\n") << live << false << false << 0 << int(F::InUse) << false << true;
    QTest::newRow("foreign live lock, binary")
        << QByteArray() << live << true << false << 0 << int(F::InUse) << false << true;
    QTest::newRow("stale lock replaced")
        << QByteArray("%1\n") << dead << false << false << 0 << int(F::None) << true << false;
    QTest::newRow("stale binary lock replaced")
        << QByteArray() << dead << true << false << 0 << int(F::None) << true << false;
    QTest::newRow("own process's lock") << QByteArray("%1\n") << int(Holder::Self) << false << false
                                        << 0 << int(F::None) << true << true;
    // Qt's form, which Qt's port honours itself: named after its holder.
    QTest::newRow("another copy of this program")
        << QByteArray("%1\n" + KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\n") << live
        << false << true << 0 << int(F::InUseByUs) << true << true;
    QTest::newRow("another program's Qt lock")
        << QByteArray("%1\nterminal\nhost\n") << live << false << true << 0 << int(F::InUse) << true
        << true;
}

void TestKxSerialPortOpener::failures()
{
    QFETCH(QByteArray, lock);
    QFETCH(int, holder);
    QFETCH(bool, binaryLock);
    QFETCH(bool, openFails);
    QFETCH(int, probe);
    QFETCH(int, kind);
    QFETCH(bool, opened);
    QFETCH(bool, lockRemains);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString portPath = dir.filePath(QStringLiteral("ttyA"));
    Pty pty(portPath);
    QVERIFY(pty.isValid());
    const QString lockFolder = dir.filePath(QStringLiteral("lock"));
    QVERIFY(QDir().mkpath(lockFolder));

    qint64 pid = 0;
    switch (Holder(holder)) {
    case Holder::None:
        break;
    case Holder::Live:
        pid = mLive.processId();
        break;
    case Holder::Dead:
        pid = mDeadPid;
        break;
    case Holder::Self:
        pid = QCoreApplication::applicationPid();
        break;
    }
    const QString lockFile =
        QDir(lockFolder).filePath(KxSerialPortOpener::lockFileNames(portPath).constFirst());
    if (pid != 0) {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (binaryLock) {
            const int binary = int(pid);
            file.write(reinterpret_cast<const char*>(&binary), sizeof binary);
        } else {
            // Right-aligned in ten places, as serial terminal tools write it.
            file.write(QString::fromLatin1(lock).arg(pid, 10).toLatin1());
        }
    }

    int opens = 0;
    QStringList probed;
    const KxSerialPortOpener opener(
        [&](QSerialPort& port) {
            ++opens;
            return !openFails && port.open(QIODevice::ReadWrite);
        },
        [&](const QString& location) {
            probed.append(location);
            return probe;
        },
        {lockFolder});
    QSerialPort port(portPath);
    const KxSerialOpenFailure failure = opener.open(port);

    QCOMPARE(int(failure.kind), kind);
    QCOMPARE(opens, opened ? 1 : 0);
    QCOMPARE(port.isOpen(), kind == KxSerialOpenFailure::None);
    QCOMPARE(QFile::exists(lockFile), lockRemains);
    if (kind == KxSerialOpenFailure::InUse || kind == KxSerialOpenFailure::InUseByUs)
        QCOMPARE(failure.holderPid, pid);
    // The node is asked only when neither the open nor a lock tells.
    QCOMPARE(probed,
             openFails && (pid == 0 || !lockRemains) ? QStringList{portPath} : QStringList{});
    if (kind == KxSerialOpenFailure::NoAccess) {
        // The group of the node the link leads to, as the user is to join it.
        struct stat st = {};
        QVERIFY(::stat(QFile::encodeName(pty.slave()).constData(), &st) == 0);
        const group* g = ::getgrgid(st.st_gid);
        QVERIFY(g);
        QCOMPARE(failure.group, QString::fromLocal8Bit(g->gr_name));
        QVERIFY2(failure.describe().contains(failure.group), qPrintable(failure.describe()));
    }
}

QTEST_GUILESS_MAIN(TestKxSerialPortOpener)
#include "tst_kxserialportopener.moc"
