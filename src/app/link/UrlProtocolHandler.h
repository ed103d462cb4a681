#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include "app/link/LinkHandOff.h"

class QLocalServer;
class QLocalSocket;

// The running instance's end of the link hand-off, published to QML as
// "UrlHandler": it owns the local listener, recognises the links of the
// program's scheme and its short links, and hands each action on through a
// signal to the part of the program that carries it out.
class UrlProtocolHandler : public QObject
{
    Q_OBJECT
    // Why links from elsewhere cannot reach this instance, in the program's
    // language; empty while it listens.
    Q_PROPERTY(QString listenProblem READ listenProblem CONSTANT)

public:
    // How long a connection may take to deliver its link.
    static constexpr int kReceiveTimeoutMs = 2000;

    // Takes over the listener's name from any earlier instance and listens.
    explicit UrlProtocolHandler(QObject* parent = nullptr);
    ~UrlProtocolHandler() override;

    bool isListening() const;
    QString listenProblem() const { return mNoListener.text(); }

public slots:
    // Entry point of every link: the command line, the listener and, once a
    // web link has passed, every https link opened inside the program.
    void handleUrl(const QString& link);
    void handleUrl(const QUrl& url);
    // Carries out the action of a link; connected to urlReceived.
    void processReceivedUrl(const QString& link);

signals:
    // A scheme link with an accepted action, or a profile short link.
    void urlReceived(const QString& link);

    // Portal sign-in with the link's values (empty where missing).
    void portalLoginRequested(const QString& userId, const QString& email, const QString& token,
                              const QString& state);
    // A partner profile to activate; never empty.
    void profileActivationRequested(const QString& profileId);
    // A QR quick-connect or remote-product link (scheme or short link), whole.
    void quickConnectRequested(const QString& link);
    // The main window opens the family's firmware page in demo mode.
    void releaseNotes(ushort productId, uint fwVersion, const QString& releaseNotes);

    // A link or a connection was turned down; reason is safe to show or log.
    void linkRefused(const QString& reason);

protected:
    // Hands a web link to the desktop's browser.
    virtual void openInBrowser(const QUrl& url);

private:
    void openWebLink(const QUrl& url);
    void receiveLink();
    void finishConnection(QLocalSocket* socket);
    void refuse(const QString& reason);

    QLocalServer* mServer = nullptr;
    LinkHandOff::NoListener mNoListener;
    bool mHttpsHandler = false;
};
