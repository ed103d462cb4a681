#pragma once

#include "tests/sim/FakeConsoleHost.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpSocket>

#include <memory>

// A gateway on the local network for the remote console: its web server
// hands out the stand-in console build (tests/sim/console) under "/gui-v2/",
// a mosquitto on port 1883 of the same loopback address is its broker, and a
// responder on that broker answers each keep-alive with a value and records
// the writes it sees.
class StandInConsoleGateway : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString host READ host NOTIFY hostChanged)
    Q_PROPERTY(QString portalId READ portalId CONSTANT)
    Q_PROPERTY(QString digest READ digest CONSTANT)
    Q_PROPERTY(QStringList writes READ writes NOTIFY writesChanged)
    Q_PROPERTY(int keepAlives READ keepAlives NOTIFY keepAlivesChanged)

public:
    // The value the responder publishes, under "N/<portal id>/".
    static constexpr const char* kValuePath = "battery/0/Dc/0/Voltage";
    static constexpr const char* kValue = "12.75";

    // `address`: the gateway's own loopback address; its broker listens on
    // port 1883 there, so users that may run at the same time take
    // different ones. Where another process holds that port, start() takes
    // the next free address after it: host() says which.
    explicit StandInConsoleGateway(const QString& address = QStringLiteral("127.0.31.1"),
                                   QObject* parent = nullptr);
    ~StandInConsoleGateway() override;

    // Empty on success, else what did not come up.
    Q_INVOKABLE QString start();

    QString host() const { return mAddress; }
    QString portalId() const { return QStringLiteral("c0ffee"); }
    QString digest() const { return mBuild.digest; }
    QStringList writes() const { return mWrites; }
    int keepAlives() const { return mKeepAlives; }
    FakeConsoleHost& webServer() { return *mWeb; }

    static FakeConsoleHost::Build standInConsoleBuild();

signals:
    void hostChanged();
    void writesChanged();
    void keepAlivesChanged();

private:
    enum class Launch { Running, PortTaken, Failed };
    // Starts the broker on port 1883 of mAddress; on Failed or PortTaken,
    // `error` says why.
    Launch launchBroker(QString* error);
    void onResponderData();
    void publish(const QByteArray& topic, const QByteArray& payload);

    QString mAddress;
    QTemporaryDir mDir;
    std::unique_ptr<TestPki> mPki;
    std::unique_ptr<FakeConsoleHost> mWeb;
    FakeConsoleHost::Build mBuild;
    QProcess mBroker;
    QTcpSocket mResponder;
    QByteArray mReceived;
    QStringList mWrites;
    int mKeepAlives = 0;
};
