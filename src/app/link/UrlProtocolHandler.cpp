#include "app/link/UrlProtocolHandler.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUrlHandler, "kx.app.link")

namespace {

// Bytes beyond one longest link (UTF-8, up to 4 bytes per character).
constexpr qint64 kMaxReceiveBytes = UrlLinkParser::kMaxLinkLength * 4;

// The socket file is already closed to other users; this also holds if the
// file's permissions were changed behind our back.
bool peerIsSameUser(const QLocalSocket* socket)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof(cred);
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace

UrlProtocolHandler::UrlProtocolHandler(QObject* parent) : QObject(parent)
{
    const QString name = LinkHandOff::socketName(true, &mNoListener);
    mServer = new QLocalServer(this);
    // Only this user's processes may hand links over.
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(mServer, &QLocalServer::newConnection, this, &UrlProtocolHandler::receiveLink);
    // Without a listener a second start's link would be lost unnoticed (it
    // opens a window of its own).
    if (name.isEmpty()) {
        qCWarning(lcUrlHandler).noquote()
            << "Error creating URL protocol listener: no private folder for it (" +
                   mNoListener.text(false) + ")";
    } else {
        // A listener of this name is left over from an earlier process or
        // held by an instance that did not take the hand-off in time: the
        // newest wins.
        QLocalServer::removeServer(name);
        if (!mServer->listen(name)) {
            mNoListener = {LinkHandOff::NoListener::Reason::ListenFailed, name, 0,
                           mServer->errorString()};
            qCWarning(lcUrlHandler).noquote() << "Error creating URL protocol listener " +
                                                     mServer->errorString() + " (" + name + ")";
        }
    }

    connect(this, &UrlProtocolHandler::urlReceived, this, &UrlProtocolHandler::processReceivedUrl,
            Qt::DirectConnection);
}

UrlProtocolHandler::~UrlProtocolHandler()
{
    if (mHttpsHandler)
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    mServer->close();
}

bool UrlProtocolHandler::isListening() const
{
    return mServer->isListening();
}

// Reads without blocking the GUI thread: any number of connections may be
// pending, each with its own deadline.
void UrlProtocolHandler::receiveLink()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            refuse(QStringLiteral("link connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kMaxReceiveBytes + 1);

        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [this, socket] { finishConnection(socket); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > kMaxReceiveBytes)
                finishConnection(socket);
        });
        // The sender disconnects once its link is written.
        connect(socket, &QLocalSocket::readChannelFinished, socket,
                [this, socket] { finishConnection(socket); });
        connect(socket, &QLocalSocket::disconnected, socket,
                [this, socket] { finishConnection(socket); });
        deadline->start(kReceiveTimeoutMs);
    }
}

void UrlProtocolHandler::finishConnection(QLocalSocket* socket)
{
    // Reached once per connection: later signals of this socket are dropped.
    if (socket->property("kxLinkDone").toBool())
        return;
    socket->setProperty("kxLinkDone", true);

    const QByteArray bytes = socket->read(kMaxReceiveBytes + 1);
    socket->abort();
    socket->deleteLater();

    if (bytes.size() > kMaxReceiveBytes) {
        refuse(QStringLiteral("link of more than %1 bytes").arg(kMaxReceiveBytes));
        return;
    }
    // A connection that sent nothing in time hands on nothing.
    if (bytes.isEmpty())
        return;
    handleUrl(QString::fromUtf8(bytes));
}

void UrlProtocolHandler::handleUrl(const QUrl& url)
{
    handleUrl(url.toString(QUrl::FullyEncoded));
}

void UrlProtocolHandler::handleUrl(const QString& text)
{
    const UrlLink link = UrlLinkParser::parse(text);
    switch (link.kind) {
    case UrlLink::Kind::Refused:
        refuse(link.refusal);
        return;
    case UrlLink::Kind::QuickConnectShort:
    case UrlLink::Kind::RemoteProductShort:
        emit quickConnectRequested(link.link);
        return;
    case UrlLink::Kind::Web:
        openWebLink(QUrl(link.link, QUrl::StrictMode));
        return;
    default:
        if (link.viaUrlReceived())
            emit urlReceived(link.link);
        return;
    }
}

void UrlProtocolHandler::processReceivedUrl(const QString& text)
{
    const UrlLink link = UrlLinkParser::parse(text);
    switch (link.kind) {
    case UrlLink::Kind::Refused:
        refuse(link.refusal);
        break;
    case UrlLink::Kind::PortalLogin:
        emit portalLoginRequested(link.userId, link.email, link.token, link.state);
        break;
    case UrlLink::Kind::ActivateProfile:
    case UrlLink::Kind::ProfileShort:
        emit profileActivationRequested(link.profileId);
        break;
    case UrlLink::Kind::QuickConnect:
    case UrlLink::Kind::RemoteProduct:
    case UrlLink::Kind::QuickConnectShort:
    case UrlLink::Kind::RemoteProductShort:
        emit quickConnectRequested(link.link);
        break;
    case UrlLink::Kind::ReleaseNotes:
        emit releaseNotes(link.productId, link.fwVersion, link.releaseNotes);
        break;
    case UrlLink::Kind::Web:
        break;
    }
}

// While we are the program's https handler, opening the link ourselves would
// come straight back here: step aside for the one call. From the first web
// link on, every https link a page opens passes through handleUrl, so short
// links stay in the program and the rest reach the browser.
void UrlProtocolHandler::openWebLink(const QUrl& url)
{
    const QString https = QStringLiteral("https");
    QDesktopServices::unsetUrlHandler(https);
    openInBrowser(url);
    QDesktopServices::setUrlHandler(https, this, "handleUrl");
    mHttpsHandler = true;
}

void UrlProtocolHandler::openInBrowser(const QUrl& url)
{
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcUrlHandler).noquote() << "No browser opened the link";
}

void UrlProtocolHandler::refuse(const QString& reason)
{
    qCWarning(lcUrlHandler).noquote() << "Link refused:" << reason;
    emit linkRefused(reason);
}
