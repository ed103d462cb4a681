#include "platform/serialport/KxSerialPortOpener.h"

#include "platform/serialport/KxSerialLine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcSerialPortOpener, "kx.platform.serialport")

// A lock file is a few bytes; more is no lock of this kind.
constexpr int LockFileMaxBytes = 256;

int openNodeOfSystem(const QString& location)
{
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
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

// The process that holds a flock(2) on the node open at `fd`, 0 when the
// kernel's table of locks does not tell.
qint64 flockHolder(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return 0;
    const QByteArray node = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(quint64(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 4242 00:1a:5 0 EOF"; a waiter's line has
    // "->" after the number.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[5] == node)
            return fields[4].toLongLong();
    }
    return 0;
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

namespace {

// This process's lock files, by device and inode.
std::mutex ownLocksMutex;
std::set<std::pair<quint64, quint64>> ownLocks;

} // namespace

KxSerialPortLock::KxSerialPortLock(const QString& file, quint64 device, quint64 inode)
    : mFile(file), mDevice(device), mInode(inode)
{
    const std::lock_guard<std::mutex> guard(ownLocksMutex);
    ownLocks.insert({device, inode});
}

KxSerialPortLock::~KxSerialPortLock()
{
    // Only the owner may remove a file from the sticky lock folders, so
    // what is still there of this inode is the file made.
    struct stat st = {};
    const QByteArray path = QFile::encodeName(mFile);
    if (::lstat(path.constData(), &st) == 0 && quint64(st.st_dev) == mDevice &&
        quint64(st.st_ino) == mInode)
        ::unlink(path.constData());
    const std::lock_guard<std::mutex> guard(ownLocksMutex);
    ownLocks.erase({mDevice, mInode});
}

bool KxSerialPortLock::isOwn(quint64 device, quint64 inode)
{
    const std::lock_guard<std::mutex> guard(ownLocksMutex);
    return ownLocks.count({device, inode}) != 0;
}

KxSerialPortOpener::KxSerialPortOpener()
    : KxSerialPortOpener(openNodeOfSystem,
                         {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")})
{
}

KxSerialPortOpener::KxSerialPortOpener(OpenFunction open, QStringList lockFolders)
    : mOpen(std::move(open)), mLockFolders(std::move(lockFolders))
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
    lock.holder.device = quint64(st.st_dev);
    lock.holder.inode = quint64(st.st_ino);
    return lock;
}

bool KxSerialPortOpener::processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

qint64 KxSerialPortOpener::processOwner(qint64 pid)
{
    // The status file, not the folder's owner: a process that changed its
    // user is not dumpable, and its folder is root's.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const qint64 uid = line.mid(4).simplified().split(' ').value(0).toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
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
            // A port this process holds already.
            if (KxSerialPortLock::isOwn(holder.device, holder.inode)) {
                scan.live = holder;
                scan.liveFile = file;
                scan.liveIsOwn = true;
                return scan;
            }
            // One that names this process but that it did not write was
            // left by an earlier process of this number: stale, as any.
            if (holder.pid != QCoreApplication::applicationPid() && holderAlive(holder)) {
                scan.live = holder;
                scan.liveFile = file;
                return scan;
            }
            // Removed here, so that the lock is made afresh; never taken
            // over in place.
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
    failure.kind = scan.live->application == ownProgramName() && !scan.liveIsOwn
                       ? KxSerialOpenFailure::InUseByUs
                       : KxSerialOpenFailure::InUse;
    failure.holderPid = scan.live->pid;
    const qint64 processUser = processOwner(scan.live->pid);
    failure.otherUser =
        scan.live->owner != ::getuid() || (processUser >= 0 && uint(processUser) != ::getuid());
    return true;
}

std::unique_ptr<KxSerialPortLock> KxSerialPortOpener::takeLock(const QString& location,
                                                               bool& taken) const
{
    const QString name = lockFileNames(location).constFirst();
    const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                               ownProgramName().toUtf8() + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n';
    for (const QString& folder : mLockFolders) {
        const QString file = QDir(folder).filePath(name);
        const QByteArray path = QFile::encodeName(file);
        const int fd =
            ::open(path.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            taken = true;
            return nullptr;
        }
        // A folder this account may not write: the next one, or none.
        if (fd < 0)
            continue;
        struct stat st = {};
        // Readable by every program that judges it, whatever the mask.
        const bool written =
            ::fchmod(fd, 0644) == 0 && ::fstat(fd, &st) == 0 &&
            ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        ::close(fd);
        if (!written) {
            ::unlink(path.constData());
            continue;
        }
        return std::make_unique<KxSerialPortLock>(file, quint64(st.st_dev), quint64(st.st_ino));
    }
    qCInfo(lcSerialPortOpener).noquote() << "[SERIAL] No lock folder takes a lock for" << location
                                         << "; it is marked by flock and an exclusive open alone";
    return nullptr;
}

KxSerialOpenFailure KxSerialPortOpener::openNode(KxSerialLine& line, const QString& location,
                                                 std::unique_ptr<KxSerialPortLock> lock) const
{
    KxSerialOpenFailure failure;
    const int fd = mOpen(location);
    if (fd < 0) {
        failure.detail = QString::fromLocal8Bit(std::strerror(-fd));
        switch (-fd) {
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
    // A terminal program that marks its port with flock alone, or another
    // copy of this program, which flocks its port as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        failure.detail = QStringLiteral("flocked");
        failure.holderPid = flockHolder(fd);
        ::close(fd);
        const qint64 user = processOwner(failure.holderPid);
        failure.otherUser = user >= 0 && uint(user) != ::getuid();
        const bool copy = failure.holderPid > 0 &&
                          failure.holderPid != QCoreApplication::applicationPid() &&
                          programOf(failure.holderPid) == ownProgramName();
        failure.kind = copy ? KxSerialOpenFailure::InUseByUs : KxSerialOpenFailure::InUse;
        return failure;
    }
    // Other programs that are not root get EBUSY while it is open here.
    ::ioctl(fd, TIOCEXCL);
    if (const int errnum = line.adopt(fd, std::move(lock))) {
        failure.kind = KxSerialOpenFailure::OtherFailure;
        failure.detail = QString::fromLocal8Bit(std::strerror(errnum));
        return failure;
    }
    return failure;
}

KxSerialOpenFailure KxSerialPortOpener::open(KxSerialLine& line) const
{
    const QString location = locationOf(line.portName());
    KxSerialOpenFailure failure;
    failure.detail = QStringLiteral("locked");
    // A file put at the lock name between the look and the exclusive create
    // is judged at the next look. Whoever puts one there again and again
    // keeps the port, as a live lock of theirs would, and holds up nothing.
    for (int look = 0; look < 3; ++look) {
        if (keptByLock(scanLocks(location, true), failure))
            return failure;
        bool taken = false;
        std::unique_ptr<KxSerialPortLock> lock = takeLock(location, taken);
        if (!taken)
            return openNode(line, location, std::move(lock));
    }
    if (keptByLock(scanLocks(location, false), failure))
        return failure;
    failure.kind = KxSerialOpenFailure::InUse;
    failure.detail = QStringLiteral("its lock name was taken at each look");
    return failure;
}
