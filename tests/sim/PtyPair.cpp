#include "tests/sim/PtyPair.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct SpeedRow
{
    quint32 baud;
    speed_t speed;
};

constexpr SpeedRow kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// Only a symlink is removed; a regular file of that name is left alone.
void dropLink(const QString& linkPath)
{
    if (linkPath.isEmpty())
        return;
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat st
    {
    };
    if (::lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(link.constData());
}

// The folder of this process's pty links, removed when the process ends.
const QTemporaryDir& privateFolder()
{
    // The program takes a port whose path holds "usb" for a USB adapter, so
    // a folder whose random name spells it would make the device a USB one.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        for (;;) {
            auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                        QStringLiteral("/tc-pty-XXXXXX"));
            if (!made->isValid() || !QFileInfo(made->path())
                                         .fileName()
                                         .contains(QLatin1String("usb"), Qt::CaseInsensitive))
                return made;
        }
    }();
    return *folder;
}

} // namespace

quint32 VuraviBaud::fromSpeed(unsigned int speed)
{
    for (const SpeedRow& row : kSpeeds) {
        if (row.speed == speed)
            return row.baud;
    }
    return 0;
}

unsigned int VuraviBaud::toSpeed(quint32 baud)
{
    for (const SpeedRow& row : kSpeeds) {
        if (row.baud == baud)
            return row.speed;
    }
    return B0;
}

PtyPair::~PtyPair()
{
    close();
}

bool PtyPair::open()
{
    close();
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = errnoText("openpty");
        m_master = m_slave = -1;
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0) {
        m_error = errnoText("tcgetattr");
        close();
        return false;
    }
    // Raw and at the device's power-on rate, as a USB-serial adapter would
    // come up; the program sets its own speed when it opens the port.
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    tio.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        m_error = errnoText("tcsetattr");
        close();
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
    if (!createPrivateLink()) {
        close();
        return false;
    }
    m_error.clear();
    return true;
}

void PtyPair::close()
{
    // The links go before the descriptors, so that no path of ours leads to
    // the number once another process may be given it.
    removeLink();
    removePrivateLink();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_master = m_slave = -1;
    m_slavePath.clear();
}

bool PtyPair::createLink(const QString& linkPath)
{
    removeLink();
    if (!isOpen() || linkPath.isEmpty())
        return false;
    if (!placeLink(linkPath))
        return false;
    m_linkPath = linkPath;
    return true;
}

bool PtyPair::createPrivateLink()
{
    const QTemporaryDir& folder = privateFolder();
    if (!folder.isValid()) {
        m_error = QStringLiteral("pty link folder: ") + folder.errorString();
        return false;
    }
    const QString path =
        folder.filePath(QStringLiteral("pts-") + QFileInfo(m_slavePath).fileName());
    if (!placeLink(path))
        return false;
    m_privatePath = path;
    return true;
}

bool PtyPair::placeLink(const QString& linkPath)
{
    dropLink(linkPath);
    if (::symlink(QFile::encodeName(m_slavePath).constData(),
                  QFile::encodeName(linkPath).constData()) != 0) {
        m_error = errnoText("symlink");
        return false;
    }
    return true;
}

void PtyPair::removeLink()
{
    dropLink(m_linkPath);
    m_linkPath.clear();
}

void PtyPair::removePrivateLink()
{
    dropLink(m_privatePath);
    m_privatePath.clear();
}

quint32 PtyPair::slaveBaudRate() const
{
    if (m_master < 0)
        return 0;
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0)
        return 0;
    return VuraviBaud::fromSpeed(::cfgetospeed(&tio));
}
