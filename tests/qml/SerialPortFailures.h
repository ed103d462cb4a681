#pragma once

#include "devices/scanner/KxDeviceScanner.h"
#include "platform/serialport/KxSerialPortOpener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtSerialPort/QSerialPort>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

// Serial ports on ptys for the device list's scanner, and what their opens
// meet: no access, another program's exclusive open, another copy's lock,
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
        QDir().mkpath(lockFolder());
        scanner.setPortLister([this] {
            QList<KxDeviceScanner::PortEntry> ports;
            for (int i = 0; i < m_count; ++i)
                ports.append({portAt(i), portAt(i), QString(), QString()});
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

    // "noAccess", "inUse", "inUseByUs", "" (opens) or "none" (no port), met
    // by each of `count` ports.
    Q_INVOKABLE void feed(const QString& failure, int count = 1)
    {
        m_count = failure == QLatin1String("none") ? 0 : count;
        m_errno = failure == QLatin1String("noAccess")    ? EACCES
                  : failure == QLatin1String("inUse")     ? EBUSY
                  : failure == QLatin1String("inUseByUs") ? 0
                                                          : -1;
        while (m_masters.size() < m_count)
            addPty();
        for (int i = 0; i < m_masters.size(); ++i) {
            const QString lock =
                QDir(lockFolder())
                    .filePath(KxSerialPortOpener::lockFileNames(portAt(i)).constFirst());
            QFile::remove(lock);
            if (failure == QLatin1String("inUseByUs") && i < m_count) {
                // Qt's form, by a live process: the one that started the run.
                QFile file(lock);
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray::number(qint64(::getppid())) + '\n' +
                               KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\n");
            }
        }
    }

private:
    QString lockFolder() const { return m_dir.filePath(QStringLiteral("lock")); }

    void addPty()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            QFile::link(QString::fromLocal8Bit(::ptsname(master)), portAt(int(m_masters.size())));
        m_masters.append(master);
    }

    KxDeviceScanner& m_scanner;
    QTemporaryDir m_dir;
    QList<int> m_masters;
    int m_count = 0;
    int m_errno = -1;
};
