#pragma once

#include "devices/scanner/KxDeviceScanner.h"
#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Serial ports on ptys for the device list's scanner, and what their opens
// meet: no access (through a group, or to root alone), another program's
// exclusive open, another copy's lock, a stale lock that cannot be removed,
// a named pipe at the lock name, or nothing. The tests run as root, which
// neither file modes nor exclusive opens stop, so the failure is fed in at
// the port opener; a lock is a real file in a lock folder of this run, and
// the node gets the owner the failure stands for. Without a failure set the
// scanner sees no port at all.
class SerialPortFailures : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString port READ port CONSTANT)

public:
    explicit SerialPortFailures(KxDeviceScanner& scanner) : m_scanner(scanner)
    {
        QDir().mkpath(lockFolder());
        scanner.setPortLister([this] {
            QList<KxDeviceScanner::PortEntry> ports;
            for (int i = 0; i < m_count; ++i)
                ports.append({portAt(i), portAt(i), QString(), QString()});
            return ports;
        });
        scanner.setPortOpener(KxSerialPortOpener(
            [this](const QString& location) {
                if (m_errno > 0)
                    return -m_errno;
                const int fd = ::open(QFile::encodeName(location).constData(),
                                      O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
                return fd >= 0 ? fd : -errno;
            },
            {lockFolder()}));
    }
    ~SerialPortFailures() override
    {
        m_copy.kill();
        m_copy.waitForFinished();
        endOtherUsersFlock();
        fixLockFolder(false);
        for (int master : std::as_const(m_masters)) {
            if (master >= 0)
                ::close(master);
        }
    }

    // The first port, the one that a single failure is fed to.
    QString port() const { return portAt(0); }
    Q_INVOKABLE QString portAt(int index) const
    {
        return m_dir.filePath(QStringLiteral("ttyUSB%1").arg(7 + index));
    }

    // Whether another user's process can be started here: as root alone.
    Q_INVOKABLE bool canRunAsOtherUser() const { return ::geteuid() == 0; }

    // "noAccess", "noAccessRoot", "inUse", "inUseByUs", "inUseByOtherUser"
    // (another user's copy), "flockByOtherUser" (a program of another user
    // flocks the first port), "staleLock", "notALock" (a named pipe),
    // "notALockFolder", "" (opens) or "none" (no port), met by each of
    // `count` ports.
    Q_INVOKABLE void feed(const QString& failure, int count = 1)
    {
        fixLockFolder(false);
        endOtherUsersFlock();
        m_count = failure == QLatin1String("none") ? 0 : count;
        const bool noAccess = failure.startsWith(QLatin1String("noAccess"));
        const bool ourCopy = failure.startsWith(QLatin1String("inUseBy"));
        m_errno = noAccess                                ? EACCES
                  : failure == QLatin1String("inUse")     ? EBUSY
                  : ourCopy                               ? 0
                  : failure == QLatin1String("staleLock") ? 0
                                                          : -1;
        while (m_masters.size() < m_count)
            addPty();
        for (int i = 0; i < m_masters.size(); ++i) {
            const QString lock =
                QDir(lockFolder())
                    .filePath(KxSerialPortOpener::lockFileNames(portAt(i)).constFirst());
            QFile::remove(lock);
            QDir().rmdir(lock);
            // A group that opens it, or root's alone.
            const QByteArray node = QFile::encodeName(QFileInfo(portAt(i)).symLinkTarget());
            const group* dialout = ::getgrnam("dialout");
            if (failure == QLatin1String("noAccessRoot"))
                setOwner(node, 0, 0600);
            else if (dialout)
                setOwner(node, dialout->gr_gid, 0660);
            if (i >= m_count)
                continue;
            if (failure == QLatin1String("notALock")) {
                ::mkfifo(QFile::encodeName(lock).constData(), 0644);
                continue;
            }
            if (failure == QLatin1String("notALockFolder")) {
                QDir().mkdir(lock);
                continue;
            }
            QFile file(lock);
            if (ourCopy && file.open(QIODevice::WriteOnly)) {
                // Qt's form, by a live process of this program's name.
                file.write(QByteArray::number(ownCopy()) + '\n' +
                           KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\n");
                if (failure == QLatin1String("inUseByOtherUser") &&
                    ::fchown(file.handle(), 65534, 65534) != 0)
                    qWarning("The lock cannot be given to another user");
            } else if (failure == QLatin1String("staleLock") && file.open(QIODevice::WriteOnly)) {
                // Of a process past the kernel's largest pid, in a folder
                // that keeps it as root's sticky one keeps another user's.
                file.write("   4194305\n");
            }
        }
        if (failure == QLatin1String("staleLock"))
            fixLockFolder(true);
        if (failure == QLatin1String("flockByOtherUser"))
            flockAsOtherUser(QFileInfo(portAt(0)).symLinkTarget());
    }

private:
    // Another copy of this program, as the opener sees it: a process that
    // runs an executable of this program's name (a copy of sleep).
    qint64 ownCopy()
    {
        if (m_copy.state() == QProcess::NotRunning) {
            const QString copy = m_dir.filePath(KxSerialPortOpener::ownProgramName());
            QFile::copy(QStringLiteral("/bin/sleep"), copy);
            m_copy.start(copy, {QStringLiteral("600")});
            m_copy.waitForStarted();
        }
        return m_copy.processId();
    }

    QString lockFolder() const { return m_dir.filePath(QStringLiteral("lock")); }

    // A terminal program of the user nobody that flocks the node and writes
    // no lock file, until its input closes; back once the flock is held.
    void flockAsOtherUser(const QString& node)
    {
        setOwner(QFile::encodeName(node), 0, 0666);
        m_otherFlock.start(QStringLiteral("setpriv"),
                           {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral("flock"),
                            QStringLiteral("-x"), node, QStringLiteral("cat")});
        if (!m_otherFlock.waitForStarted())
            qWarning("The other user's flock cannot be started");
        // The kernel's table of locks says when it is held.
        QElapsedTimer clock;
        clock.start();
        while (!nodeFlocked(node) && m_otherFlock.state() == QProcess::Running &&
               clock.elapsed() < 5000)
            m_otherFlock.waitForFinished(10);
        if (!nodeFlocked(node))
            qWarning() << "The other user's flock was not taken:"
                       << m_otherFlock.readAllStandardError();
    }

    static bool nodeFlocked(const QString& node)
    {
        const int fd =
            ::open(QFile::encodeName(node).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return held;
    }

    void endOtherUsersFlock()
    {
        if (m_otherFlock.state() == QProcess::NotRunning)
            return;
        m_otherFlock.closeWriteChannel();
        if (!m_otherFlock.waitForFinished(5000))
            m_otherFlock.kill();
    }

    static void setOwner(const QByteArray& node, gid_t gid, mode_t mode)
    {
        if (::chown(node.constData(), ::geteuid(), gid) != 0 ||
            ::chmod(node.constData(), mode) != 0)
            qWarning("The pty's owner cannot be set");
    }

    // Immutable, so that even root cannot remove a file from it.
    void fixLockFolder(bool fixed)
    {
        if (fixed == m_lockFolderFixed)
            return;
        m_lockFolderFixed = fixed;
        if (QProcess::execute(
                QStringLiteral("chattr"),
                {fixed ? QStringLiteral("+i") : QStringLiteral("-i"), lockFolder()}) != 0)
            qWarning("The lock folder cannot be made immutable");
    }

    void addPty()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            QFile::link(QString::fromLocal8Bit(::ptsname(master)), portAt(int(m_masters.size())));
        m_masters.append(master);
    }

    KxDeviceScanner& m_scanner;
    // Ports with names as short as a user's (/dev/ttyUSB7) however deep
    // TMPDIR is: the notice's lines are measured, and longer names wrap.
    QTemporaryDir m_dir{QStringLiteral("/tmp/tc-ports-XXXXXX")};
    QList<int> m_masters;
    QProcess m_copy;
    QProcess m_otherFlock;
    int m_count = 0;
    int m_errno = -1;
    bool m_lockFolderFixed = false;
};
