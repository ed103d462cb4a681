#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtSerialPort/QSerialPort>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcSerialPortOpener, "kx.platform.serialport")

// A lock file is a few bytes; more is no lock of this kind.
constexpr int LockFileMaxBytes = 256;

int probeNode(const QString& location)
{
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// The group a user joins to reach the node, empty when joining none gives
// access: the node's group may not read and write it, or it is root's.
QString nodeGroup(const QString& location)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(location).constData(), &st) != 0)
        return QStringLiteral("dialout");
    if (st.st_gid == 0 || (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return QString();
    if (const group* g = ::getgrgid(st.st_gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString();
}

// Another process's flock(2) on the node, as terminal programs that write
// no lock file mark their port. The lock is taken and let go at once: the
// port's own descriptor takes it for good once it is open.
bool flockedElsewhere(const QString& location)
{
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString fileKind(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device node");
}

std::optional<KxSerialPortOpener::LockHolder> parseLock(const QByteArray& bytes)
{
    KxSerialPortOpener::LockHolder holder;
    // The text forms first: a binary pid below the kernel's largest has a
    // zero high byte, so four digits are never one.
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (ok) {
        // Qt's form names the application on its second line.
        holder.application = QString::fromUtf8(lines.value(1).trimmed());
        holder.classic = holder.application.isEmpty();
    } else if (bytes.size() == int(sizeof(int))) {
        // The binary form: the pid as the writer's native int.
        int pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        holder.pid = pid;
    }
    if (holder.pid <= 0)
        return std::nullopt;
    return holder;
}

} // namespace

QString KxSerialOpenFailure::describe() const
{
    const QString holder =
        holderPid > 0 ? QStringLiteral(" (process %1)").arg(holderPid) : QString();
    switch (kind) {
    case None:
        return QStringLiteral("open");
    case NoAccess:
        return group.isEmpty()
                   ? QStringLiteral("no access: no group of the device gives access")
                   : QStringLiteral("no access: the device belongs to the group %1").arg(group);
    case InUse:
        return QStringLiteral("in use by another program") + holder;
    case InUseByUs:
        return QStringLiteral("in use by another copy of this program") + holder;
    case StaleLock:
        return QStringLiteral("locked by %1, left by a process that has ended%2, which this "
                              "account may not remove")
            .arg(lockFile, holder);
    case NotALock:
        return QStringLiteral("in use: %1 stands at its lock name, %2").arg(lockFile, detail);
    case OtherFailure:
        break;
    }
    return detail;
}

KxSerialPortOpener::KxSerialPortOpener()
    : KxSerialPortOpener([](QSerialPort& port) { return port.open(QIODevice::ReadWrite); },
                         probeNode, {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")})
{
}

KxSerialPortOpener::KxSerialPortOpener(OpenFunction open, ProbeFunction probe,
                                       QStringList lockFolders)
    : mOpen(std::move(open)), mProbe(std::move(probe)), mLockFolders(std::move(lockFolders))
{
}

QString KxSerialPortOpener::locationOf(const QString& portName)
{
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}

QStringList KxSerialPortOpener::lockFileNames(const QString& location)
{
    QString belowDev = location;
    if (belowDev.startsWith(QLatin1String("/dev/")))
        belowDev.remove(0, 5);
    QString whole = location;
    belowDev.replace(QLatin1Char('/'), QLatin1Char('_'));
    whole.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList names{QStringLiteral("LCK..") + belowDev};
    if (whole != belowDev)
        names.append(QStringLiteral("LCK..") + whole);
    return names;
}

KxSerialPortOpener::LockFile KxSerialPortOpener::readLock(const QString& file)
{
    LockFile lock;
    const QByteArray path = QFile::encodeName(file);
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            lock.state = LockFile::NotALock;
            lock.why = QStringLiteral("which cannot be looked at: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
        }
        return lock;
    }
    lock.state = LockFile::NotALock;
    if (!S_ISREG(st.st_mode)) {
        lock.why = fileKind(st.st_mode);
        return lock;
    }
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        lock.why =
            QStringLiteral("which cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
        return lock;
    }
    // Replaced by something else since the look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.why = QStringLiteral("which changed while it was read");
        return lock;
    }
    QByteArray bytes(LockFileMaxBytes, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    ::close(fd);
    bytes.truncate(size);
    const std::optional<LockHolder> holder =
        size < LockFileMaxBytes ? parseLock(bytes) : std::nullopt;
    if (!holder) {
        lock.why = QStringLiteral("a file that holds no process number");
        return lock;
    }
    lock.state = LockFile::Lock;
    lock.holder = *holder;
    return lock;
}

bool KxSerialPortOpener::processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

KxSerialPortOpener::LockScan KxSerialPortOpener::scanLocks(const QString& location,
                                                           bool classicOnly, bool removeStale) const
{
    LockScan scan;
    const QStringList names = lockFileNames(location);
    for (const QString& folder : mLockFolders) {
        for (const QString& name : names) {
            const QString file = QDir(folder).filePath(name);
            const LockFile lock = readLock(file);
            if (lock.state == LockFile::Absent)
                continue;
            if (lock.state == LockFile::NotALock) {
                scan.notALock = file;
                scan.notALockWhy = lock.why;
                return scan;
            }
            const LockHolder& holder = lock.holder;
            if ((classicOnly && !holder.classic) ||
                holder.pid == QCoreApplication::applicationPid())
                continue;
            if (processAlive(holder.pid)) {
                scan.live = holder;
                scan.liveFile = file;
                return scan;
            }
            // Qt's port would take a stale classic lock over anyway; it is
            // removed here so that a lock in a folder Qt does not use leaves
            // no doubt behind.
            if (removeStale && holder.classic) {
                if (QFile::remove(file)) {
                    qCInfo(lcSerialPortOpener).noquote()
                        << "[SERIAL] Removed the stale lock" << file << "of process" << holder.pid;
                    continue;
                }
            }
            if (!scan.stale) {
                scan.stale = holder;
                scan.staleFile = file;
            }
        }
    }
    return scan;
}

QString KxSerialPortOpener::ownProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool KxSerialPortOpener::keptByLock(const LockScan& scan, KxSerialOpenFailure& failure)
{
    if (!scan.notALock.isEmpty()) {
        failure.kind = KxSerialOpenFailure::NotALock;
        failure.lockFile = scan.notALock;
        failure.detail = scan.notALockWhy;
        return true;
    }
    if (!scan.live)
        return false;
    // Ours if a Qt lock's application line names this program. Qt writes
    // the executable's name there, not the application name the program
    // gives itself.
    failure.kind = scan.live->application == ownProgramName() ? KxSerialOpenFailure::InUseByUs
                                                              : KxSerialOpenFailure::InUse;
    failure.holderPid = scan.live->pid;
    return true;
}

KxSerialOpenFailure KxSerialPortOpener::open(QSerialPort& port) const
{
    const QString location = locationOf(port.portName());
    KxSerialOpenFailure failure;
    failure.detail = QStringLiteral("locked");
    if (keptByLock(scanLocks(location, true, true), failure))
        return failure;
    const auto flocked = [&] {
        // Another copy of this program flocks its port as well as Qt locks it.
        failure.detail = QStringLiteral("flocked");
        if (!keptByLock(scanLocks(location, false, false), failure))
            failure.kind = KxSerialOpenFailure::InUse;
        return failure;
    };
    if (flockedElsewhere(location))
        return flocked();
    if (mOpen(port)) {
        // Marked as terminal programs mark theirs; one that flocked it since
        // the look above has it.
        if (::flock(int(port.handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            port.close();
            return flocked();
        }
        return {};
    }
    failure.detail = port.errorString();
    // Qt's own lock, which Qt has just honoured.
    const LockScan after = scanLocks(location, false, false);
    if (keptByLock(after, failure))
        return failure;
    switch (mProbe(location)) {
    case 0:
        // The node opens: what kept Qt's port out is a lock it could not
        // take over, one of an ended process that this account may not
        // remove.
        if (after.stale) {
            failure.kind = KxSerialOpenFailure::StaleLock;
            failure.holderPid = after.stale->pid;
            failure.lockFile = after.staleFile;
            return failure;
        }
        failure.kind = KxSerialOpenFailure::OtherFailure;
        break;
    case EACCES:
    case EPERM:
        failure.kind = KxSerialOpenFailure::NoAccess;
        failure.group = nodeGroup(location);
        break;
    case EBUSY:
        // Opened exclusively (TIOCEXCL) by another program.
        failure.kind = KxSerialOpenFailure::InUse;
        break;
    default:
        failure.kind = KxSerialOpenFailure::OtherFailure;
        break;
    }
    return failure;
}
