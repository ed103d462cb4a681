// The serial port opener on a real pty: lock files of other programs and of
// another copy of this program, in the forms they are written, what else
// any local user may put at a lock name, another process's flock, and the
// failures a user who is not root meets (denied, busy), fed in at the open
// and the node probe, which a test run as root never meets for itself.
#include "platform/serialport/KxSerialLine.h"
#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the node as the system's opener does: the descriptor, or the errno
// negated.
int openNode(const QString& location)
{
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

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

enum class Holder { None, Live, Dead, Self, Init, Copy };

// A folder from which nothing can be removed, as a user who is not root
// meets the sticky lock folder with another user's file in it: read-only
// for such a user, immutable for root (which file modes do not stop).
class FixedFolder
{
public:
    explicit FixedFolder(const QString& path) : mPath(path)
    {
        if (::geteuid() != 0)
            mFixed = ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
        else
            mFixed = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~FixedFolder()
    {
        if (!mFixed)
            return;
        if (::geteuid() != 0)
            ::chmod(QFile::encodeName(mPath).constData(), 0755);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), mPath});
    }
    bool isFixed() const { return mFixed; }

private:
    QString mPath;
    bool mFixed = false;
};

// Opens a named pipe for writing if the scope is still running after a few
// seconds: an open of the pipe for reading then returns, so that a reader
// that blocked on it fails its checks instead of hanging the test.
class FifoWriterAfter
{
public:
    explicit FifoWriterAfter(const QString& fifo)
    {
        if (fifo.isEmpty())
            return;
        mThread = std::thread([this, path = QFile::encodeName(fifo)] {
            std::unique_lock<std::mutex> lock(mMutex);
            if (mDone.wait_for(lock, std::chrono::seconds(5), [this] { return mLeft; }))
                return;
            mUnblocked = true;
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoWriterAfter() { leave(); }
    // True when the scope had to be let go by the writer.
    bool leave()
    {
        if (mThread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mMutex);
                mLeft = true;
            }
            mDone.notify_all();
            mThread.join();
        }
        return mUnblocked;
    }

private:
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mLeft = false;
    std::atomic<bool> mUnblocked{false};
};

// The test binary run again as another user, for what that user's processes
// do and what the opener sees as a user who is not root. It drops to the
// user first; `--as-user UID judge PORT FOLDER` prints what the opener says
// of the port ("kind otherUser pid"), `idle` only runs, and `race FILE PID`
// puts a stale lock of that pid at FILE and takes it away for 60 µs at a
// time. The last two say "ready" and go on until their input closes.
constexpr const char* AsUserArg = "--as-user";

int runAsUser(int argc, char* argv[])
{
    const uid_t uid = uid_t(QByteArray(argv[2]).toUInt());
    const passwd* user = ::getpwuid(uid);
    if (!user || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
        ::setuid(uid) != 0 || ::getuid() != uid)
        return 2;
    QCoreApplication app(argc, argv);
    const QByteArray mode = argv[3];
    const auto ready = [] {
        std::printf("ready\n");
        std::fflush(stdout);
    };
    // Until the test closes the input, at most half a minute.
    const auto waitForEnd = [] {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        ::poll(&input, 1, 30000);
    };
    if (mode == "judge" && argc == 6) {
        KxSerialLine line(QString::fromLocal8Bit(argv[4]));
        const KxSerialOpenFailure failure =
            KxSerialPortOpener(openNode, {QString::fromLocal8Bit(argv[5])}).open(line);
        std::printf("%d %d %lld\n", int(failure.kind), int(failure.otherUser),
                    static_cast<long long>(failure.holderPid));
        return 0;
    }
    if (mode == "idle") {
        ready();
        waitForEnd();
        return 0;
    }
    if (mode == "race" && argc == 6) {
        const QByteArray lock = QByteArray(argv[5]).rightJustified(10, ' ') + '\n';
        ready();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && ::poll(&input, 1, 0) == 0) {
            const int fd = ::open(argv[4], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                const bool written = ::write(fd, lock.constData(), size_t(lock.size())) > 0;
                ::close(fd);
                ::usleep(written ? 500 : 0);
                ::unlink(argv[4]);
            }
            ::usleep(60);
        }
        return 0;
    }
    return 4;
}

} // namespace

class TestKxSerialPortOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lockFileNames_data();
    void lockFileNames();
    void readLock_data();
    void readLock();
    void failures_data();
    void failures();
    void otherUsers_data();
    void otherUsers();
    void racedLockName();
    void systemLockFolder_data();
    void systemLockFolder();

private:
    // A folder as the system's: open to every user, the lock folder in it
    // sticky and writable by all, the pty open to all.
    struct SharedPort
    {
        QTemporaryDir dir;
        std::unique_ptr<Pty> pty;
        QString port;
        QString lockFolder;
        QString lockFile;
    };
    static bool makeShared(SharedPort& shared);
    static bool flockedElsewhere(const QString& node);
    // The test binary as `user`, in `mode`; started once it said "ready".
    static bool startAsUser(QProcess& process, uid_t user, const QStringList& mode);

    QProcess mLive; // a live process of another program, to hold locks
    // A live process of this program's name (a copy of sleep), as another
    // copy of this program.
    QTemporaryDir mCopyDir;
    QProcess mCopy;
    qint64 mDeadPid = 0;
};

void TestKxSerialPortOpener::initTestCase()
{
    // As the program does: the name it gives itself is not the one Qt's
    // lock files carry.
    QCoreApplication::setApplicationName(QStringLiteral("Serial Opener Test"));
    mLive.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(mLive.waitForStarted());
    const QString copy = mCopyDir.filePath(KxSerialPortOpener::ownProgramName());
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    mCopy.start(copy, {QStringLiteral("60")});
    QVERIFY(mCopy.waitForStarted());
    // A pid that no process has, below the kernel's smallest largest pid
    // (a binary lock holds no larger), stands for a process that ended.
    for (qint64 pid = 32767; mDeadPid == 0 && pid > 300; --pid) {
        if (!KxSerialPortOpener::processAlive(pid))
            mDeadPid = pid;
    }
    QVERIFY(!KxSerialPortOpener::processAlive(mDeadPid));
}

void TestKxSerialPortOpener::cleanupTestCase()
{
    for (QProcess* process : {&mLive, &mCopy}) {
        process->kill();
        process->waitForFinished();
    }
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

void TestKxSerialPortOpener::readLock_data()
{
    // A lock file's whole content: the pid read, 0 for no lock (nothing to
    // remove), and whether it is the classic form.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<bool>("classic");
    const auto binary = [](int pid) {
        return QByteArray(reinterpret_cast<const char*>(&pid), sizeof pid);
    };
    // clang-format off
    QTest::newRow("ten digits") << QByteArray("     12345\n") << qint64(12345) << true;
    QTest::newRow("digits, no newline") << QByteArray("12345") << qint64(12345) << true;
    QTest::newRow("four bytes of text") << QByteArray("  1\n") << qint64(1) << true;
    QTest::newRow("Qt's form") << QByteArray("12345\nprog\nhost\nmachine\nboot\n") << qint64(12345) << false;
    QTest::newRow("Qt's older form") << QByteArray("12345\nprog\nhost\n") << qint64(12345) << false;
    QTest::newRow("binary") << binary(12345) << qint64(12345) << true;
    // Binary pids whose bytes start with digits and a newline ("9\n\0\0",
    // "1\n\0\0"): neither 9 nor 1.
    QTest::newRow("binary, a digit and a newline") << binary(0x0A39) << qint64(0x0A39) << true;
    QTest::newRow("binary, 1 and a newline") << binary(0x0A31) << qint64(0x0A31) << true;
    QTest::newRow("binary zero") << binary(0) << qint64(0) << true;
    QTest::newRow("binary beyond any pid") << binary(0x7fffffff) << qint64(0) << true;
    QTest::newRow("text, then more") << QByteArray("123\nxy") << qint64(0) << true;
    QTest::newRow("text, two newlines") << QByteArray("123\n\n") << qint64(0) << true;
    QTest::newRow("text after the newline") << QByteArray("123\n4") << qint64(0) << true;
    QTest::newRow("a tab") << QByteArray("\t123\n") << qint64(0) << true;
    QTest::newRow("digits and words") << QByteArray("123 abc\n") << qint64(0) << true;
    QTest::newRow("empty") << QByteArray() << qint64(0) << true;
    QTest::newRow("Qt's form without an application") << QByteArray("123\n\nhost\n") << qint64(0) << true;
    QTest::newRow("Qt's form, a spaced pid") << QByteArray(" 123\nprog\n") << qint64(0) << true;
    // clang-format on
}

void TestKxSerialPortOpener::readLock()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, pid);
    QFETCH(bool, classic);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("LCK..ttyUSB0")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    const KxSerialPortOpener::LockFile lock = KxSerialPortOpener::readLock(file.fileName());
    QCOMPARE(lock.state,
             pid > 0 ? KxSerialPortOpener::LockFile::Lock : KxSerialPortOpener::LockFile::NotALock);
    QCOMPARE(lock.holder.pid, pid);
    if (pid > 0)
        QCOMPARE(lock.holder.classic, classic);
}

void TestKxSerialPortOpener::failures_data()
{
    // What stands at the port's first lock name: "text" (`lock` with "%1"
    // for the holder's pid, right-aligned in `width` places), "binary" (the
    // pid as a native int), "fifo", "symlink" (to a live lock elsewhere) or
    // nothing.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("holder");
    QTest::addColumn<bool>("fixedFolder");  // nothing in the lock folder can be removed
    QTest::addColumn<bool>("flocked");      // another open of the node holds flock(2)
    QTest::addColumn<QString>("nodeOwner"); // "group:mode" given to the node, "" as it is
    QTest::addColumn<bool>("openFails");    // the node's open fails, as for a user who is not root
    QTest::addColumn<int>("probe");         // with this errno
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opened"); // the node's open was tried
    QTest::addColumn<bool>(
        "lockRemains"); // a file at the lock name after: the program's own if opened
    // What stands beside the lock at NAME.rmlock, the name by which a lock
    // thought stale is taken over elsewhere: "fifo", "zero" (a link to an
    // endless file) or nothing. Nothing may read it.
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("otherOwner"); // the lock file is another user's

    using F = KxSerialOpenFailure;
    const int live = int(Holder::Live);
    const int dead = int(Holder::Dead);
    const int none = int(Holder::None);
    const QByteArray ten = "%1\n";
    // Qt's form as Qt 6 writes it, of the program the live holder runs.
    const QByteArray qtForm = "%1\nsleep\nhost\nmachine\nboot\n";
    // Of this host, which Qt's lock judges by its pid.
    const QByteArray qtOther = "%1\nterminal\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const QByteArray ours =
        "%1\n" + KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\nmachine\nboot\n";
    // clang-format off
    QTest::newRow("free")
        << "" << QByteArray() << 10 << none << false << false << "" << false << 0
        << int(F::None) << true << true << "" << false;
    QTest::newRow("denied, a group's node")
        << "" << QByteArray() << 10 << none << false << false << "dialout:0660" << true << EACCES
        << int(F::NoAccess) << true << false << "" << false;
    QTest::newRow("denied, EPERM")
        << "" << QByteArray() << 10 << none << false << false << "dialout:0660" << true << EPERM
        << int(F::NoAccess) << true << false << "" << false;
    // Joining root's group would give nothing: no group to name.
    QTest::newRow("denied, root:root 0600")
        << "" << QByteArray() << 10 << none << false << false << "root:0600" << true << EACCES
        << int(F::NoAccess) << true << false << "" << false;
    QTest::newRow("denied, a group that may only read")
        << "" << QByteArray() << 10 << none << false << false << "dialout:0640" << true << EACCES
        << int(F::NoAccess) << true << false << "" << false;
    QTest::newRow("busy: exclusive open")
        << "" << QByteArray() << 10 << none << false << false << "" << true << EBUSY
        << int(F::InUse) << true << false << "" << false;
    QTest::newRow("no device")
        << "" << QByteArray() << 10 << none << false << false << "" << true << EIO
        << int(F::OtherFailure) << true << false << "" << false;
    // A terminal program that marks its port with flock alone (this test's
    // process holds it): named after its holder.
    QTest::newRow("another process's flock")
        << "" << QByteArray() << 10 << int(Holder::Self) << false << true << "" << false << 0
        << int(F::InUse) << true << false << "" << false;
    // The classic form: never opened.
    QTest::newRow("foreign live lock, ten digits")
        << "text" << ten << 10 << live << false << false << "" << false << 0
        << int(F::InUse) << false << true << "" << false;
    QTest::newRow("foreign live lock, binary")
        << "binary" << QByteArray() << 10 << live << false << false << "" << false << 0
        << int(F::InUse) << false << true << "" << false;
    // Four bytes of text ("  1\n"), the size of a binary pid.
    QTest::newRow("foreign live lock, four ASCII bytes")
        << "text" << ten << 3 << int(Holder::Init) << false << false << "" << false << 0
        << int(F::InUse) << false << true << "" << false;
    QTest::newRow("stale lock replaced")
        << "text" << ten << 10 << dead << false << false << "" << false << 0
        << int(F::None) << true << true << "" << false;
    QTest::newRow("stale binary lock replaced")
        << "binary" << QByteArray() << 10 << dead << false << false << "" << false << 0
        << int(F::None) << true << true << "" << false;
    // Left by an earlier process of this number: replaced by this one's.
    QTest::newRow("own pid, removable")
        << "text" << ten << 10 << int(Holder::Self) << false << false << "" << false << 0
        << int(F::None) << true << true << "" << false;
    // Qt's form: named after its holder.
    QTest::newRow("another copy of this program")
        << "text" << ours << 1 << int(Holder::Copy) << false << false << "" << false << 0
        << int(F::InUseByUs) << false << true << "" << false;
    // Two desktop users: the other's copy is closed by that user alone.
    QTest::newRow("another user's copy of this program")
        << "text" << ours << 1 << int(Holder::Copy) << false << false << "" << false << 0
        << int(F::InUseByUs) << false << true << "" << true;
    QTest::newRow("another user's terminal program")
        << "text" << ten << 10 << live << false << false << "" << false << 0
        << int(F::InUse) << false << true << "" << true;
    QTest::newRow("another program's Qt lock")
        << "text" << qtForm << 1 << live << false << false << "" << false << 0
        << int(F::InUse) << false << true << "" << false;
    // A Qt lock whose pid now runs another program is stale.
    QTest::newRow("Qt lock of a reused pid replaced")
        << "text" << qtOther << 1 << live << false << false << "" << false << 0
        << int(F::None) << true << true << "" << false;
    // A stale lock of another user (root's, in the sticky lock folder): not
    // removable here, and the port is not opened over it, whatever stands
    // beside it.
    QTest::newRow("stale lock not removable")
        << "text" << ten << 10 << dead << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "" << false;
    QTest::newRow("stale Qt lock not removable")
        << "text" << qtForm << 1 << dead << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "" << false;
    QTest::newRow("stale lock not removable, a pipe beside it")
        << "text" << ten << 10 << dead << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "fifo" << false;
    QTest::newRow("stale lock not removable, an endless file beside it")
        << "text" << ten << 10 << dead << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "zero" << false;
    QTest::newRow("Qt lock of a reused pid not removable, a pipe beside it")
        << "text" << qtOther << 1 << live << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "fifo" << false;
    // Removable: removed, and the lock made afresh.
    QTest::newRow("stale lock replaced, a pipe beside it")
        << "text" << ten << 10 << dead << false << false << "" << false << 0
        << int(F::None) << true << true << "fifo" << false;
    // Whatever any local user may put at a lock name: never read as a lock,
    // never removed, and the port left alone.
    QTest::newRow("no lock: other content")
        << "text" << QByteArray("not a lock\n") << 10 << none << false << false << "" << false << 0
        << int(F::NotALock) << false << true << "" << false;
    QTest::newRow("no lock: a symbolic link")
        << "symlink" << ten << 10 << live << false << false << "" << false << 0
        << int(F::NotALock) << false << true << "" << false;
    QTest::newRow("no lock: a named pipe")
        << "fifo" << QByteArray() << 10 << none << false << false << "" << false << 0
        << int(F::NotALock) << false << true << "" << false;
    // A lock naming this process that it did not write (another user put
    // it there, or an earlier process of this number left it) is no lock
    // of its own: stale, and kept where it may not be removed.
    QTest::newRow("own pid, another user's, not removable")
        << "text" << ten << 10 << int(Holder::Self) << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "" << true;
    QTest::newRow("own pid, another user's, a pipe beside it")
        << "text" << ten << 10 << int(Holder::Self) << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "fifo" << true;
    QTest::newRow("own pid, another user's, an endless file beside it")
        << "text" << ten << 10 << int(Holder::Self) << true << false << "" << false << 0
        << int(F::StaleLock) << false << true << "zero" << true;
    // A lock folder this account may not write (root's 0755 /run/lock): the
    // port opens without a lock file, marked by flock and an exclusive open.
    QTest::newRow("lock folder not writable")
        << "" << QByteArray() << 10 << none << true << false << "" << false << 0
        << int(F::None) << true << false << "" << false;
    // clang-format on
}

void TestKxSerialPortOpener::failures()
{
    QFETCH(QString, form);
    QFETCH(QByteArray, lock);
    QFETCH(int, width);
    QFETCH(int, holder);
    QFETCH(bool, fixedFolder);
    QFETCH(bool, flocked);
    QFETCH(QString, nodeOwner);
    QFETCH(bool, openFails);
    QFETCH(int, probe);
    QFETCH(int, kind);
    QFETCH(bool, opened);
    QFETCH(bool, lockRemains);
    QFETCH(QString, beside);
    QFETCH(bool, otherOwner);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString portPath = dir.filePath(QStringLiteral("ttyA"));
    Pty pty(portPath);
    QVERIFY(pty.isValid());
    const QString lockFolder = dir.filePath(QStringLiteral("lock"));
    QVERIFY(QDir().mkpath(lockFolder));
    const QByteArray node = QFile::encodeName(pty.slave());
    if (!nodeOwner.isEmpty()) {
        const QStringList parts = nodeOwner.split(QLatin1Char(':'));
        const group* g = ::getgrnam(parts[0].toLatin1().constData());
        QVERIFY(g);
        if (::chown(node.constData(), ::geteuid(), g->gr_gid) != 0)
            QSKIP("The pty's group cannot be set by this account");
        QCOMPARE(::chmod(node.constData(), mode_t(parts[1].toUInt(nullptr, 8))), 0);
    }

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
    case Holder::Init:
        pid = 1;
        break;
    case Holder::Copy:
        pid = mCopy.processId();
        break;
    }
    const QString lockFile =
        QDir(lockFolder).filePath(KxSerialPortOpener::lockFileNames(portPath).constFirst());
    const QByteArray text = QString::fromLatin1(lock).arg(pid, width).toLatin1();
    if (form == QLatin1String("text") || form == QLatin1String("binary")) {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (form == QLatin1String("binary")) {
            const int binary = int(pid);
            file.write(reinterpret_cast<const char*>(&binary), sizeof binary);
        } else {
            file.write(text);
        }
    } else if (form == QLatin1String("symlink")) {
        // A live lock elsewhere, which a followed link would make count.
        QFile target(dir.filePath(QStringLiteral("elsewhere")));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(text);
        target.close();
        QVERIFY(QFile::link(target.fileName(), lockFile));
    } else if (form == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0644), 0);
    }
    if (otherOwner && ::chown(QFile::encodeName(lockFile).constData(), 65534, 65534) != 0)
        QSKIP("This account cannot give a file to another user");
    const QString besideFile = lockFile + QStringLiteral(".rmlock");
    if (beside == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(besideFile).constData(), 0644), 0);
    else if (beside == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), besideFile));
    std::unique_ptr<FixedFolder> fixed;
    if (fixedFolder) {
        fixed = std::make_unique<FixedFolder>(lockFolder);
        if (!fixed->isFixed())
            QSKIP("This file system lets this account remove files from any folder");
    }
    int flockFd = -1;
    if (flocked) {
        flockFd = ::open(node.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(flockFd >= 0);
        QCOMPARE(::flock(flockFd, LOCK_EX | LOCK_NB), 0);
    }
    const auto closeFlock = qScopeGuard([flockFd] {
        if (flockFd >= 0)
            ::close(flockFd);
    });

    int opens = 0;
    const KxSerialPortOpener opener(
        [&](const QString& location) {
            ++opens;
            return openFails ? -probe : openNode(location);
        },
        {lockFolder});
    KxSerialLine port(portPath);
    // An opener that reads the pipe would wait for a writer for good.
    FifoWriterAfter guard(form == QLatin1String("fifo")     ? lockFile
                          : beside == QLatin1String("fifo") ? besideFile
                                                            : QString());
    const KxSerialOpenFailure failure = opener.open(port);
    QVERIFY2(!guard.leave(), "the open blocked on the named pipe until a writer came");

    QCOMPARE(int(failure.kind), kind);
    QCOMPARE(opens, opened ? 1 : 0);
    QCOMPARE(port.isOpen(), kind == KxSerialOpenFailure::None);
    QCOMPARE(QFileInfo(lockFile).exists() || QFileInfo(lockFile).isSymLink(), lockRemains);
    if (kind == KxSerialOpenFailure::InUse || kind == KxSerialOpenFailure::InUseByUs ||
        kind == KxSerialOpenFailure::StaleLock)
        QCOMPARE(failure.holderPid, pid);
    if (kind == KxSerialOpenFailure::InUse || kind == KxSerialOpenFailure::InUseByUs)
        QCOMPARE(failure.otherUser, otherOwner);
    if (kind == KxSerialOpenFailure::StaleLock || kind == KxSerialOpenFailure::NotALock) {
        QCOMPARE(failure.lockFile, lockFile);
        QVERIFY2(failure.describe().contains(lockFile), qPrintable(failure.describe()));
    }
    if (kind == KxSerialOpenFailure::NoAccess) {
        // The group of the node the link leads to, as the user is to join
        // it, when its members may read and write it.
        const bool groupGivesAccess = nodeOwner.endsWith(QLatin1String("0660"));
        QCOMPARE(failure.group,
                 groupGivesAccess ? nodeOwner.section(QLatin1Char(':'), 0, 0) : QString());
        if (groupGivesAccess)
            QVERIFY2(failure.describe().contains(failure.group), qPrintable(failure.describe()));
    }
    if (port.isOpen()) {
        // Marked for terminal programs that honour flock alone.
        const int other = ::open(node.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(other >= 0);
        const bool taken = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(other);
        QVERIFY(taken);
        if (lockRemains) {
            // The program's own lock, in Qt's form, which other copies and
            // other programs honour, and which this process knows as its own.
            const KxSerialPortOpener::LockFile own = KxSerialPortOpener::readLock(lockFile);
            QCOMPARE(own.holder.pid, QCoreApplication::applicationPid());
            QCOMPARE(own.holder.application, KxSerialPortOpener::ownProgramName());
            KxSerialLine again(portPath);
            const KxSerialOpenFailure second = opener.open(again);
            QCOMPARE(int(second.kind), int(KxSerialOpenFailure::InUse));
            QVERIFY(!again.isOpen());
        }
        port.close();
        QVERIFY2(!QFileInfo::exists(lockFile), "the lock stayed after the port closed");
    }
}

bool TestKxSerialPortOpener::flockedElsewhere(const QString& node)
{
    const int fd =
        ::open(QFile::encodeName(node).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0)
        ::close(fd);
    return held;
}

bool TestKxSerialPortOpener::makeShared(SharedPort& shared)
{
    if (!shared.dir.isValid() ||
        ::chmod(QFile::encodeName(shared.dir.path()).constData(), 0755) != 0)
        return false;
    shared.port = shared.dir.filePath(QStringLiteral("ttyA"));
    shared.pty = std::make_unique<Pty>(shared.port);
    shared.lockFolder = shared.dir.filePath(QStringLiteral("lock"));
    shared.lockFile = QDir(shared.lockFolder)
                          .filePath(KxSerialPortOpener::lockFileNames(shared.port).constFirst());
    return shared.pty->isValid() && QDir().mkpath(shared.lockFolder) &&
           ::chmod(QFile::encodeName(shared.lockFolder).constData(), 01777) == 0 &&
           ::chmod(QFile::encodeName(shared.pty->slave()).constData(), 0666) == 0;
}

bool TestKxSerialPortOpener::startAsUser(QProcess& process, uid_t user, const QStringList& mode)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QString::fromLatin1(AsUserArg), QString::number(user)} + mode);
    return process.waitForReadyRead(5000) && process.readLine().trimmed() == "ready";
}

void TestKxSerialPortOpener::otherUsers_data()
{
    // Who is another user here: the holder of the lock or of the flock, or
    // the opener itself, run as that user.
    QTest::addColumn<QString>(
        "lock"); // "qt" for the live holder's, "classic" for the other user's process
    QTest::addColumn<bool>("flock"); // the other user's process flocks the node
    QTest::addColumn<bool>("judgedAsOther");
    // As a user who is not root: the program of root's process cannot be
    // seen, so its Qt-form lock cannot be told stale and keeps the port.
    QTest::newRow("Qt lock whose program cannot be seen") << "qt" << false << true;
    // A lock whose process is another user's: that user has to end it.
    QTest::newRow("a lock naming another user's process") << "classic" << false << false;
    QTest::newRow("another user's flock") << "" << true << false;
}

void TestKxSerialPortOpener::otherUsers()
{
    QFETCH(QString, lock);
    QFETCH(bool, flock);
    QFETCH(bool, judgedAsOther);
    if (::geteuid() != 0)
        QSKIP("running as another user needs root (a user namespace maps no second user)");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to run as");
    SharedPort shared;
    QVERIFY(makeShared(shared));

    QProcess otherProcess;
    const auto endOther = qScopeGuard([&otherProcess] {
        otherProcess.closeWriteChannel();
        otherProcess.waitForFinished(5000);
    });
    if (flock) {
        // A terminal program of that user's that marks the port with flock
        // alone, until its input closes.
        otherProcess.start(QStringLiteral("setpriv"),
                           {QStringLiteral("--reuid=%1").arg(other->pw_uid),
                            QStringLiteral("--regid=%1").arg(other->pw_gid),
                            QStringLiteral("--clear-groups"), QStringLiteral("flock"),
                            QStringLiteral("-x"), shared.pty->slave(), QStringLiteral("cat")});
        QVERIFY(otherProcess.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(flockedElsewhere(shared.pty->slave()), 5000);
    } else if (lock == QLatin1String("classic"))
        QVERIFY(startAsUser(otherProcess, other->pw_uid, {QStringLiteral("idle")}));
    qint64 holder = 0;
    if (lock == QLatin1String("qt")) {
        holder = mLive.processId();
        QFile file(shared.lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(holder) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
    } else {
        holder = otherProcess.processId();
    }
    if (lock == QLatin1String("classic")) {
        QFile file(shared.lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(holder).rightJustified(10, ' ') + '\n');
    }

    int kind = -1;
    bool otherUser = false;
    qint64 pid = 0;
    if (judgedAsOther) {
        QProcess judge;
        judge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        judge.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(AsUserArg), QString::number(other->pw_uid),
                     QStringLiteral("judge"), shared.port, shared.lockFolder});
        QVERIFY(judge.waitForFinished(10000));
        QCOMPARE(judge.exitCode(), 0);
        const QList<QByteArray> said = judge.readAllStandardOutput().simplified().split(' ');
        QCOMPARE(said.size(), 3);
        kind = said[0].toInt();
        otherUser = said[1] == "1";
        pid = said[2].toLongLong();
    } else {
        KxSerialLine line(shared.port);
        const KxSerialOpenFailure failure =
            KxSerialPortOpener(openNode, {shared.lockFolder}).open(line);
        kind = int(failure.kind);
        otherUser = failure.otherUser;
        pid = failure.holderPid;
    }
    QCOMPARE(kind, int(KxSerialOpenFailure::InUse));
    QVERIFY2(otherUser, "the port's holder was taken for this user's, whom it cannot make let go");
    QCOMPARE(pid, holder);
    QCOMPARE(QFileInfo::exists(shared.lockFile), !lock.isEmpty());
}

// Another user puts a stale lock at the port's lock name and takes it away
// for a moment, again and again, with a pipe beside it: every open ends at
// once, opened with the program's own lock or kept, and never blocks.
void TestKxSerialPortOpener::racedLockName()
{
    if (::geteuid() != 0)
        QSKIP("running as another user needs root (a user namespace maps no second user)");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to run as");
    SharedPort shared;
    QVERIFY(makeShared(shared));
    const QString besideFile = shared.lockFile + QStringLiteral(".rmlock");
    QCOMPARE(::mkfifo(QFile::encodeName(besideFile).constData(), 0644), 0);
    QCOMPARE(::chown(QFile::encodeName(besideFile).constData(), other->pw_uid, other->pw_gid), 0);

    QProcess racer;
    const auto endRacer = qScopeGuard([&racer] {
        racer.closeWriteChannel();
        racer.waitForFinished(5000);
    });
    QVERIFY(startAsUser(racer, other->pw_uid,
                        {QStringLiteral("race"), shared.lockFile, QString::number(mDeadPid)}));
    const KxSerialPortOpener opener(openNode, {shared.lockFolder});
    int opened = 0;
    for (int i = 0; i < 40; ++i) {
        KxSerialLine line(shared.port);
        FifoWriterAfter guard(besideFile);
        const KxSerialOpenFailure failure = opener.open(line);
        QVERIFY2(!guard.leave(), "the open blocked on the named pipe until a writer came");
        // Opened, or kept by what stood at the name at the look: the other
        // user's stale lock, which is not this user's to remove, or a file
        // caught before its pid was written, which holds none.
        QVERIFY2(failure.kind == KxSerialOpenFailure::None ||
                     failure.kind == KxSerialOpenFailure::InUse ||
                     failure.kind == KxSerialOpenFailure::StaleLock ||
                     failure.kind == KxSerialOpenFailure::NotALock,
                 qPrintable(failure.describe()));
        if (!line.isOpen())
            continue;
        ++opened;
        // The lock at the name is the program's own, never the other user's
        // taken for it.
        const KxSerialPortOpener::LockFile own = KxSerialPortOpener::readLock(shared.lockFile);
        QCOMPARE(own.holder.pid, QCoreApplication::applicationPid());
        QCOMPARE(own.holder.owner, uint(::geteuid()));
    }
    QVERIFY(opened > 0);
}

void TestKxSerialPortOpener::systemLockFolder_data()
{
    // What stands beside a lock naming this process, which another user
    // put in the system's lock folder.
    QTest::addColumn<QString>("beside");
    QTest::newRow("a pipe beside it") << "fifo";
    QTest::newRow("an endless file beside it") << "zero";
    QTest::newRow("nothing beside it") << "";
}

// The system's opener, as the program runs it, and the system's lock
// folder: a lock of this process's number that it did not write is no lock
// of its own; removed as stale (root may), the port opens, and nothing
// beside it is read.
void TestKxSerialPortOpener::systemLockFolder()
{
    QFETCH(QString, beside);
    const QString folder = QStringLiteral("/run/lock");
    if (::geteuid() != 0 || ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        QSKIP("the system's lock folder is root's to remove another user's file from");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString portPath = dir.filePath(QStringLiteral("ttyA"));
    Pty pty(portPath);
    QVERIFY(pty.isValid());
    const QString lockFile =
        QDir(folder).filePath(KxSerialPortOpener::lockFileNames(portPath).constFirst());
    const QString besideFile = lockFile + QStringLiteral(".rmlock");
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(lockFile);
        QFile::remove(besideFile);
    });
    {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::NewOnly));
        file.write(QByteArray::number(QCoreApplication::applicationPid()).rightJustified(10, ' ') +
                   '\n');
    }
    QCOMPARE(::chown(QFile::encodeName(lockFile).constData(), 65534, 65534), 0);
    if (beside == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(besideFile).constData(), 0644), 0);
    else if (beside == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), besideFile));

    KxSerialLine port(portPath);
    FifoWriterAfter guard(beside == QLatin1String("fifo") ? besideFile : QString());
    const KxSerialOpenFailure failure = KxSerialPortOpener().open(port);
    QVERIFY2(!guard.leave(), "the open blocked on the named pipe until a writer came");
    QCOMPARE(int(failure.kind), int(KxSerialOpenFailure::None));
    QVERIFY(port.isOpen());
    const KxSerialPortOpener::LockFile own = KxSerialPortOpener::readLock(lockFile);
    QCOMPARE(own.holder.owner, uint(::geteuid()));
    QCOMPARE(own.holder.application, KxSerialPortOpener::ownProgramName());
    port.close();
    QVERIFY(!QFileInfo::exists(lockFile));
}

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], AsUserArg) == 0)
        return runAsUser(argc, argv);
    QCoreApplication app(argc, argv);
    TestKxSerialPortOpener test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kxserialportopener.moc"
