#include "app/link/LinkHandOff.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtNetwork/QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

Q_LOGGING_CATEGORY(lcLinkHandOff, "kx.app.link.handoff")

namespace LinkHandOff {

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 500;

// Why `path` cannot hold this user's listener (empty when it can): it must
// be a folder, not a link to one, of this user's, that nobody else may
// write in; with `closed` nobody else may even look in it.
QString unfit(const QString& path, bool closed)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return qt_error_string(errno);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (info.st_uid != ::getuid())
        return QStringLiteral("owned by another user");
    if ((info.st_mode & (closed ? 077 : 022)) != 0)
        return QStringLiteral("open to other users");
    return {};
}

bool fits(const QString& name)
{
    return QFile::encodeName(name).size() <= kMaxSocketNameBytes;
}

} // namespace

bool isUrlSchemeLink(int argc, const char* const* argv)
{
    return argc >= 2 && argv && argv[1] && QByteArray(argv[1]).startsWith(kSchemePrefix);
}

QString socketName(bool make, QString* why)
{
    const QString leaf = QStringLiteral("/tamselo-connect-url-%1").arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && fits(runtime + leaf) &&
        unfit(runtime, false).isEmpty())
        return runtime + leaf;

    const QString folder = QStringLiteral("/tmp/tamselo-connect-%1").arg(::getuid());
    // Made closed to others from the start (the mask can only take bits
    // away); one that is there already is checked as it stands.
    if (make)
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    const QString reason = unfit(folder, true);
    if (reason.isEmpty())
        return folder + leaf;
    if (why)
        *why = folder + QStringLiteral(": ") + reason;
    return {};
}

bool postUrlSchemeLink(const QString& link)
{
    QString why;
    const QString name = socketName(false, &why);
    if (name.isEmpty())
        return false;

    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    // The listener's own process, as the system saw it listen.
    struct ucred peer
    {
    };
    socklen_t length = sizeof(peer);
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::getuid()) {
        qCWarning(lcLinkHandOff) << "Link listener" << name
                                 << "does not run as this user; link not handed over";
        socket.abort();
        return false;
    }

    socket.write(link.toUtf8());
    socket.flush();
    const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace LinkHandOff
