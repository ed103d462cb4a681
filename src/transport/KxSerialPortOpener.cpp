/*
 * Opens a serial port and, when that fails, works out who or what stands in the way. A port name
 * becomes a device path, and from the path come the lock file names looked for in each lock
 * folder. Locks without an application line are checked before the open, the other kind only after
 * it has failed. If no live lock explains the failure, a direct open of the node supplies the
 * errno that decides the kind. The result carries the kind with the process id, group or error
 * text that its description needs.
 */
#include "transport/KxSerialPortOpener.h"

#include "transport/KxDirectLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSerialPort/QSerialPort>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns 0 or the errno of a plain open, closing the node again at once. O_NONBLOCK keeps the
// open from waiting for a carrier, and O_NOCTTY keeps the line from becoming the controlling
// terminal.
int probeNode(const QString& location)
{
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// The group a user joins to reach the node; the usual one when the node
// cannot be looked at.
QString nodeGroup(const QString& location)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(location).constData(), &st) == 0) {
        if (const group* g = ::getgrgid(st.st_gid))
            return QString::fromLocal8Bit(g->gr_name);
    }
    return QStringLiteral("dialout");
}

} // namespace

QString KxSerialOpenFailure::describe() const
{
    const QString holder =
        holderPid > 0 ? QStringLiteral(" (process %1)").arg(holderPid) : QString();
    // Without a default label the compiler can warn when a new kind is not handled here.
    switch (kind) {
    case None:
        return QStringLiteral("open");
    case NoAccess:
        return QStringLiteral("no access: the device belongs to the group %1").arg(group);
    case InUse:
        return QStringLiteral("in use by another program") + holder;
    case InUseByUs:
        return QStringLiteral("in use by another copy of this program") + holder;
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

// "ttyUSB0" becomes "/dev/ttyUSB0"; a name that starts with a slash is taken as a full path.
QString KxSerialPortOpener::locationOf(const QString& portName)
{
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}

// For "/dev/serial/x" this gives "LCK..serial_x" and "LCK.._dev_serial_x". A path outside /dev,
// such as "/tmp/pty", flattens to the same text both ways and gives one name.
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

std::optional<KxSerialPortOpener::LockHolder> KxSerialPortOpener::readLock(const QString& file)
{
    QFile lock(file);
    if (!lock.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A lock file is a few bytes; more is no lock of this kind.
    const QByteArray bytes = lock.read(256);
    LockHolder holder;
    if (bytes.size() == int(sizeof(int))) {
        // The binary form: the pid as the writer's native int.
        int pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        holder.pid = pid;
    } else {
        const QList<QByteArray> lines = bytes.split('\n');
        bool ok = false;
        holder.pid = lines.value(0).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Qt's form names the application on its second line.
        holder.application = QString::fromUtf8(lines.value(1).trimmed());
        // "  1234\n" has an empty second line and is classic; "1234\nprog\n" is not.
        holder.classic = holder.application.isEmpty();
    }
    if (holder.pid <= 0)
        return std::nullopt;
    return holder;
}

bool KxSerialPortOpener::processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it does,
    // under another user. Zero and negative ids must stay out, since kill() takes them for process
    // groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Returns the first lock held by another running process, in folder order. Looking has a side
// effect: classic locks of dead processes are deleted on the way, while dead ones of Qt's form
// stay.
std::optional<KxSerialPortOpener::LockHolder> KxSerialPortOpener::liveLock(const QString& location,
                                                                           bool classicOnly) const
{
    const QStringList names = lockFileNames(location);
    for (const QString& folder : mLockFolders) {
        for (const QString& name : names) {
            const QString file = QDir(folder).filePath(name);
            const std::optional<LockHolder> holder = readLock(file);
            if (!holder || (classicOnly && !holder->classic) ||
                holder->pid == QCoreApplication::applicationPid())
                continue;
            if (processAlive(holder->pid))
                return holder;
            if (!holder->classic)
                continue;
            // Qt's port would take it over anyway; removed here so that a
            // lock in a folder Qt does not use leaves no doubt behind.
            if (QFile::remove(file))
                qCInfo(lcKxSerial).noquote()
                    << "[QTKXDS] Removed the stale lock" << file << "of process" << holder->pid;
        }
    }
    return std::nullopt;
}

QString KxSerialPortOpener::ownProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

KxSerialOpenFailure KxSerialPortOpener::open(QSerialPort& port) const
{
    const QString location = locationOf(port.portName());
    KxSerialOpenFailure failure;
    // Has to come before the open, so that a port another program holds by a classic lock is not
    // touched.
    if (const std::optional<LockHolder> holder = liveLock(location, true)) {
        failure.kind = KxSerialOpenFailure::InUse;
        failure.holderPid = holder->pid;
        failure.detail = QStringLiteral("locked");
        return failure;
    }
    if (mOpen(port))
        return failure;
    // Taken right after the failed open; it is the text shown when neither a lock nor the probe
    // gives a reason.
    failure.detail = port.errorString();
    // Qt's own lock, which Qt has just honoured: ours if its application
    // line names this program. Qt writes the executable's name there, not
    // the application name the program gives itself.
    if (const std::optional<LockHolder> holder = liveLock(location, false)) {
        failure.kind = holder->application == ownProgramName() ? KxSerialOpenFailure::InUseByUs
                                                               : KxSerialOpenFailure::InUse;
        failure.holderPid = holder->pid;
        return failure;
    }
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
    // Also reached with 0, when the node itself opens but the port did not; the port's own error
    // text then describes the failure.
    default:
        failure.kind = KxSerialOpenFailure::OtherFailure;
        break;
    }
    return failure;
}
