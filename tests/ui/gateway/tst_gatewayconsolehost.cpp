// The gateway page's console address over real HTTP: one plain web server
// per loopback address (127.0.0.2 Ethernet, .3 Wi-Fi, .4 link-local), each
// answering its root page with a chosen status and body after a chosen
// delay, so that the answers reach the page in the order a test picks.
#include "app/shell/DesktopColorScheme.h"
#include "security/websession/LocalSessionManager.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/QuickTestMain.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Answers every request for the root with the page set last; counts the
// answers it has sent.
class TitleServer : public QObject
{
public:
    explicit TitleServer(const QHostAddress& address) : mAddress(address)
    {
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection())
                take(socket);
        });
    }

    bool listen() { return mServer.listen(mAddress, 0); }
    quint16 port() const { return mServer.serverPort(); }
    QString host() const { return mAddress.toString(); }

    int status = 200;
    QByteArray body;
    int delayMs = 0;
    int answered = 0;

private:
    void take(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            mRequests[socket] += socket->readAll();
            if (!mRequests[socket].contains("\r\n\r\n"))
                return;
            mRequests.remove(socket);
            const QPointer<QTcpSocket> guard(socket);
            const QByteArray answer =
                "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                "\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            QTimer::singleShot(delayMs, this, [this, guard, answer] {
                if (!guard)
                    return;
                guard->write(answer);
                guard->disconnectFromHost();
                ++answered;
            });
        });
    }

    QHostAddress mAddress;
    QTcpServer mServer;
    QHash<QTcpSocket*, QByteArray> mRequests;
};

} // namespace

// The three servers as the tests see them, by index: 0 Ethernet, 1 Wi-Fi,
// 2 link-local.
class TitleHosts : public QObject
{
    Q_OBJECT

public:
    TitleHosts()
    {
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
            mServers.push_back(std::make_unique<TitleServer>(QHostAddress(QLatin1String(address))));
    }

    // Empty, or why not.
    QString start()
    {
        for (const auto& server : mServers) {
            if (!server->listen())
                return QStringLiteral("cannot listen on ") + server->host();
            // The page asks the session manager at which port a gateway's
            // web server listens.
            LocalSessionManager::instance()->setWebPorts(server->host(), server->port(), 443);
        }
        return QString();
    }

    Q_INVOKABLE QString host(int index) const { return mServers.at(index)->host(); }
    Q_INVOKABLE void serve(int index, int status, const QString& body, int delayMs)
    {
        TitleServer& server = *mServers.at(index);
        server.status = status;
        server.body = body.toUtf8();
        server.delayMs = delayMs;
    }
    Q_INVOKABLE int answered(int index) const { return mServers.at(index)->answered; }

private:
    std::vector<std::unique_ptr<TitleServer>> mServers;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        quickpage::prepareApplication(QStringLiteral("tst_gatewayconsolehost"));
        mReady = mHosts.start();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        quickpage::prepareEngine(*engine, mColorScheme);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("TestTree"), &mTree);
        context->setContextProperty(QStringLiteral("TitleHosts"), &mHosts);
        context->setContextProperty(QStringLiteral("LocalSessionManager"),
                                    LocalSessionManager::instance());
        context->setContextProperty(QStringLiteral("SetupError"), mReady);
    }

private:
    DesktopColorScheme mColorScheme{false};
    KxQmlTestTree mTree;
    TitleHosts mHosts;
    QString mReady;
};

int main(int argc, char** argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_gatewayconsolehost", TC_QUICK_TESTS_DIR, &setup);
}

#include "tst_gatewayconsolehost.moc"
