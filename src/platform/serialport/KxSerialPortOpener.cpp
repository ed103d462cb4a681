#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtSerialPort/QSerialPort>

#include <algorithm>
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

// The kernel's largest pid: a binary lock above it is no pid.
qint64 pidMax()
{
    QFile file(QStringLiteral("/proc/sys/kernel/pid_max"));
    bool ok = false;
    const qint64 max =
        file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong(&ok) : 0;
    return ok && max > 0 ? max : 4194304;
}

bool digitsOnly(const QByteArray& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The forms that programs write, told apart by the whole file, so that a
// binary pid whose bytes happen to start with digits and a newline is not
// read as a shorter one: the classic text form (digits, padded with spaces,
// and at most one newline, at the end), Qt's form (the pid alone on its
// line, then the application and more lines, each ended), or the pid as a
// native int in exactly four bytes. Anything else is no lock whose holder
// can be told, and nothing is removed on a guess.
std::optional<KxSerialPortOpener::LockHolder> parseLock(const QByteArray& bytes)
{
    KxSerialPortOpener::LockHolder holder;
    QByteArray body = bytes;
    const bool ended = body.endsWith('\n');
    if (ended)
        body.chop(1);
    if (ended && body.contains('\n')) {
        const QList<QByteArray> lines = body.split('\n');
        if (!digitsOnly(lines[0]) || lines[1].isEmpty() || body.contains('\0'))
            return std::nullopt;
        holder.pid = lines[0].toLongLong();
        holder.application = QString::fromUtf8(lines[1]);
        holder.classic = false;
    } else if (digitsOnly(body.trimmed()) && !body.contains('\n') &&
               body.trimmed().size() + body.count(' ') == body.size()) {
        holder.pid = body.trimmed().toLongLong();
    } else if (bytes.size() == int(sizeof(int))) {
        int pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        holder.pid = pid <= pidMax() ? pid : 0;
    }
    if (holder.pid <= 0)
        return std::nullopt;
    return holder;
}

// The name of the program a live process runs, empty when this account may
// not see it (another user's process).
QString programOf(qint64 pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    QString name = QFileInfo(exe).fileName();
    // The executable was replaced (an update) while it ran.
    if (name.endsWith(QLatin1String(" (deleted)")))
        name.chop(10);
    return name;
}

} // namespace

QString KxSerialOpenFailure::describe() const
{
    const QString holder =
        (holderPid > 0 ? QStringLiteral(" (process %1)").arg(holderPid) : QString()) +
        (otherUser ? QStringLiteral(" of another user") : QString());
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
        lock.folder = S_ISDIR(st.st_mode);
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
    lock.holder.owner = st.st_uid;
    return lock;
}

bool KxSerialPortOpener::processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool KxSerialPortOpener::holderAlive(const LockHolder& holder)
{
    if (!processAlive(holder.pid))
        return false;
    // Qt's form names the program: a pid that now runs another one was
    // reused, and its lock is as stale as Qt's own port takes it.
    if (holder.classic)
        return true;
    const QString program = programOf(holder.pid);
    return program.isEmpty() || program == holder.application;
}

KxSerialPortOpener::LockScan KxSerialPortOpener::scanLocks(const QString& location,
                                                           bool removeStale) const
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
                scan.notALockIsFolder = lock.folder;
                return scan;
            }
            const LockHolder& holder = lock.holder;
            if (holder.pid == QCoreApplication::applicationPid())
                continue;
            if (holderAlive(holder)) {
                scan.live = holder;
                scan.liveFile = file;
                return scan;
            }
            // Removed here rather than left to Qt's port, which would take
            // it over by a second file beside it that any local user may
            // have put there (a pipe would block its read for good).
            if (removeStale && QFile::remove(file)) {
                qCInfo(lcSerialPortOpener).noquote()
                    << "[SERIAL] Removed the stale lock" << file << "of process" << holder.pid;
                continue;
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
        failure.lockIsFolder = scan.notALockIsFolder;
        return true;
    }
    if (scan.stale && !scan.live) {
        failure.kind = KxSerialOpenFailure::StaleLock;
        failure.holderPid = scan.stale->pid;
        failure.lockFile = scan.staleFile;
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
    failure.otherUser = scan.live->owner != ::getuid();
    return true;
}

KxSerialOpenFailure KxSerialPortOpener::open(QSerialPort& port) const
{
    const QString location = locationOf(port.portName());
    KxSerialOpenFailure failure;
    failure.detail = QStringLiteral("locked");
    // Every lock is judged here, before Qt's port is asked: the port is
    // opened only when no lock name holds anything, so that Qt never takes
    // over a lock it thinks stale.
    if (keptByLock(scanLocks(location, true), failure))
        return failure;
    const auto flocked = [&] {
        // Another copy of this program flocks its port as well as Qt locks it.
        failure.detail = QStringLiteral("flocked");
        if (!keptByLock(scanLocks(location, false), failure))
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
    // A lock taken since the look above, which Qt has just honoured.
    if (keptByLock(scanLocks(location, false), failure))
        return failure;
    switch (mProbe(location)) {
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
