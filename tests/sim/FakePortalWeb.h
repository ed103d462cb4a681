#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QTcpServer>

class QTcpSocket;

// The portal's web application on loopback over plain HTTP, reached by the
// web engine as "portal.<domain>" (names under ".localhost" resolve to
// loopback there). Its embedded pages behave as the portal's do: a page
// reads its sign-in token from the page's local storage and, when there is
// none or it has run out, sends itself to "/login". A request for any other
// host name gets a page of another site from the same listener.
class FakePortalWeb : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString portalBase READ portalBase CONSTANT)
    Q_PROPERTY(QString foreignBase READ foreignBase CONSTANT)
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestReceived)

public:
    // `domain` ends in ".localhost"; the portal is "portal." + domain.
    explicit FakePortalWeb(const QString& domain, QObject* parent = nullptr);

    bool listen();
    // "http://portal.<domain>:<port>", without a closing "/".
    QString portalBase() const;
    // A host of another site on the same listener.
    QString foreignBase() const;

    // The portal stops answering (connections are refused) and comes back
    // on the same port.
    Q_INVOKABLE void stop();
    Q_INVOKABLE bool restart();
    // Answers the portal's `path` (without its query) with a 302 to `location`.
    Q_INVOKABLE void redirect(const QString& path, const QString& location);
    Q_INVOKABLE void clearRedirects() { mRedirects.clear(); }

    // "host path" of every request, in order.
    QStringList requests() const { return mRequests; }
    Q_INVOKABLE void clearRequests() { mRequests.clear(); }

signals:
    void requestReceived();

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    QByteArray page(const QString& host, const QString& path) const;

    QTcpServer mServer;
    QString mDomain;
    quint16 mPort = 0;
    QHash<QString, QString> mRedirects;
    QStringList mRequests;
};
