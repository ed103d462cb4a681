/*
 * Finds the local socket where both starts of the program meet and, in the second start, passes a
 * link through it. socketName tries the session's runtime folder and then one under /tmp, judging
 * each with unfit; postUrlSchemeLink connects to the name it gets, checks who answers and only
 * then writes. When neither folder will do, a NoListener carries the reason, and its text method
 * words it. Nothing is remembered between calls, so the folders are judged afresh each time.
 */
#include "app/link/LinkHandOff.h"

#include "platform/wholefile/SystemReason.h"

#include <QtCore/QCoreApplication>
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

// Why `path` cannot hold this user's listener (none when it can): it must
// be a folder, not a link to one, of this user's, that nobody else may
// write in; with `closed` nobody else may even look in it.
NoListener unfit(const QString& path, bool closed)
{
    NoListener why;
    why.path = path;
    struct stat info
    {
    };
    // lstat looks at a link itself instead of following it, so a link to a folder ends as
    // NotAFolder below. This test has to come first, as info is filled only when the call
    // succeeds.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        why.reason = NoListener::Reason::Unusable;
        why.error = errno;
    } else if (!S_ISDIR(info.st_mode)) {
        why.reason = NoListener::Reason::NotAFolder;
    } else if (info.st_uid != ::getuid()) {
        why.reason = NoListener::Reason::OtherOwner;
    } else if ((info.st_mode & (closed ? 077 : 022)) != 0) {
        // A 0755 folder passes the 022 test, which looks at write bits only, but fails 077,
        // because 0755 & 077 leaves 055.
        why.reason = NoListener::Reason::OpenToOthers;
    }
    return why;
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

QString NoListener::text(bool translated) const
{
    // The literals below are only marked for the translation tools; the lookup happens here at run
    // time, so the context name must be the same in both places.
    const auto words = [translated](const char* english) {
        return translated ? QCoreApplication::translate("LinkHandOff", english)
                          : QString::fromLatin1(english);
    };
    switch (reason) {
    case Reason::None:
        return {};
    case Reason::Unusable:
        return words(QT_TRANSLATE_NOOP("LinkHandOff", "The folder %1 cannot be used: %2."))
            .arg(path, translated ? wholefile::systemReason(error) : qt_error_string(error));
    case Reason::NotAFolder:
        return words(QT_TRANSLATE_NOOP("LinkHandOff", "%1 is not a folder.")).arg(path);
    case Reason::OtherOwner:
        return words(QT_TRANSLATE_NOOP("LinkHandOff", "The folder %1 belongs to another user."))
            .arg(path);
    case Reason::OpenToOthers:
        return words(QT_TRANSLATE_NOOP("LinkHandOff", "The folder %1 is open to other users."))
            .arg(path);
    case Reason::ListenFailed:
        return words(QT_TRANSLATE_NOOP("LinkHandOff", "Nothing could listen at %1: %2."))
            .arg(path, detail);
    }
    return {};
}

QString socketName(bool make, NoListener* why)
{
    const QString leaf = QStringLiteral("/tamselo-connect-url-%1").arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && fits(runtime + leaf) &&
        !unfit(runtime, false))
        return runtime + leaf;

    const QString folder = QStringLiteral("/tmp/tamselo-connect-%1").arg(::getuid());
    // Made closed to others from the start (the mask can only take bits
    // away); one that is there already is checked as it stands.
    if (make)
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // This check also stands in for the result of mkdir: a folder that could not be made shows up
    // as Unusable with lstat's error. The name needs no length check, since even a ten-digit user
    // id makes it 62 bytes.
    const NoListener reason = unfit(folder, true);
    if (!reason)
        return folder + leaf;
    if (why)
        *why = reason;
    return {};
}

bool postUrlSchemeLink(const QString& link)
{
    const QString name = socketName();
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
    // Disconnecting marks the end of the link, which is sent without a length or terminator. The
    // result tells that the link was written, not that the listener acted on it.
    socket.disconnectFromServer();
    return written;
}

} // namespace LinkHandOff
