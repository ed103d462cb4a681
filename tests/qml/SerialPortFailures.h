#pragma once

#include "devices/scanner/KxDeviceScanner.h"
#include "transport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtSerialPort/QSerialPort>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

// One serial port on a pty for the device list's scanner, and what its open
// meets: no access, another program's exclusive open, another copy's lock,
// or nothing. The tests run as root, which neither file modes nor exclusive
// opens stop, so the failure is fed in at the port opener; a lock is a real
// file in a lock folder of this run. Without a failure set the scanner sees
// no port at all.
class SerialPortFailures : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString port READ port CONSTANT)

public:
    explicit SerialPortFailures(KxDeviceScanner& scanner) : m_scanner(scanner)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            QFile::link(QString::fromLocal8Bit(::ptsname(m_master)), port());
        QDir().mkpath(lockFolder());
        scanner.setPortLister([this] {
            QList<KxDeviceScanner::PortEntry> ports;
            if (m_active)
                ports.append({port(), port(), QString(), QString()});
            return ports;
        });
        scanner.setPortOpener(KxSerialPortOpener(
            [this](QSerialPort& serial) {
                return m_errno < 0 && serial.open(QIODevice::ReadWrite);
            },
            [this](const QString&) { return qMax(0, m_errno); }, {lockFolder()}));
    }
    ~SerialPortFailures() override
    {
        if (m_master >= 0)
            ::close(m_master);
    }

    QString port() const { return m_dir.filePath(QStringLiteral("ttyUSB7")); }

    // "noAccess", "inUse", "inUseByUs", "" (opens) or "none" (no port).
    Q_INVOKABLE void feed(const QString& failure)
    {
        m_active = failure != QLatin1String("none");
        m_errno = failure == QLatin1String("noAccess")    ? EACCES
                  : failure == QLatin1String("inUse")     ? EBUSY
                  : failure == QLatin1String("inUseByUs") ? 0
                                                          : -1;
        const QString lock =
            QDir(lockFolder()).filePath(KxSerialPortOpener::lockFileNames(port()).constFirst());
        QFile::remove(lock);
        if (failure == QLatin1String("inUseByUs")) {
            // Qt's form, by a live process: the one that started the run.
            QFile file(lock);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(qint64(::getppid())) + '\n' +
                           KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\n");
        }
    }

private:
    QString lockFolder() const { return m_dir.filePath(QStringLiteral("lock")); }

    KxDeviceScanner& m_scanner;
    QTemporaryDir m_dir;
    int m_master = -1;
    bool m_active = false;
    int m_errno = -1;
};
