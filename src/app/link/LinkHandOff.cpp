#include "app/link/LinkHandOff.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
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
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QDir::tempPath()), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString leaf = QStringLiteral("/tamselo-connect-url-%1-%2")
                             .arg(::getuid())
                             .arg(QString::fromLatin1(digest));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo runtimeInfo(runtime);
    if (!runtime.isEmpty() && runtimeInfo.isAbsolute() && runtimeInfo.isDir() &&
        runtimeInfo.ownerId() == ::getuid() &&
        QFile::encodeName(runtime + leaf).size() <= kMaxSocketNameBytes)
        return runtime + leaf;
    return QStringLiteral("/tmp") + leaf;
}

bool postUrlSchemeLink(const QString& link)
{
    const QString name = socketName();
    // In /tmp another user can make a socket of this name first: it would
    // otherwise receive our link.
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
