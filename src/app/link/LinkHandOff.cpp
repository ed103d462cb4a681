#include "app/link/LinkHandOff.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinkHandOff, "kx.app.link.handoff")

namespace LinkHandOff {

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 500;
} // namespace

bool isUrlSchemeLink(int argc, const char* const* argv)
{
    return argc >= 2 && argv && argv[1] && QByteArray(argv[1]).startsWith(kSchemePrefix);
}

QString socketName()
{
    return QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/tamselo-connect-url"));
}

bool postUrlSchemeLink(const QString& link)
{
    const QString name = socketName();
    // The temporary folder is usually shared by all users: a socket of this
    // name that another user created would otherwise receive our link.
    const QFileInfo info(name);
    if (info.exists() && info.ownerId() != ::getuid()) {
        qCWarning(lcLinkHandOff) << "Link listener" << name << "belongs to another user; not used";
        return false;
    }

    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;

    socket.write(link.toUtf8());
    socket.flush();
    const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace LinkHandOff
