#pragma once

#include "tests/sim/TestPki.h"

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

// A real mosquitto on loopback for one test: a plain TCP listener open to
// anyone, and a TLS listener with a certificate of a CA made at start that
// admits only one user and password. The broker logs everything; log()
// gives what it said so far, so a test can check the order of packets.
class MosquittoBroker
{
public:
    static constexpr const char* kUser = "portal-user";
    static constexpr const char* kPassword = "Token test-access-token";

    MosquittoBroker();
    ~MosquittoBroker();

    // Empty on success, else why the broker did not come up.
    QString start();

    quint16 tcpPort() const { return mTcpPort; }
    quint16 tlsPort() const { return mTlsPort; }
    qint64 processId() const { return mProcess.processId(); }
    const TestPki& pki() const { return *mPki; }
    // A second CA that signed nothing the broker uses.
    const TestPki& strangerPki() const { return *mStranger; }
    QString folder() const { return mDir.path(); }
    // What the broker logged so far (its start-up errors, then its log file).
    QByteArray log();
    QString logFile() const;
    // Where the log file ends now, and what the broker logged after that: a
    // client's id is random in a small range, so a count over the whole log
    // can meet an earlier client that had the same one.
    qint64 logMark() const;
    QByteArray logSince(qint64 mark) const;

    static quint16 freePort();

private:
    enum class Launch { Running, PortTaken, Failed };
    // Starts the broker on mTcpPort and mTlsPort; on Failed, mError says why.
    Launch launchOnPorts(const QString& passwordFile);

    QTemporaryDir mDir;
    std::unique_ptr<TestPki> mPki;
    std::unique_ptr<TestPki> mStranger;
    QProcess mProcess;
    quint16 mTcpPort = 0;
    quint16 mTlsPort = 0;
    QString mError;
};
