#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <unistd.h>

MosquittoBroker::MosquittoBroker() = default;

MosquittoBroker::~MosquittoBroker()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) {
            mProcess.kill();
            mProcess.waitForFinished(5000);
        }
    }
}

quint16 MosquittoBroker::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString MosquittoBroker::logFile() const
{
    return mDir.filePath(QStringLiteral("mosquitto.log"));
}

QByteArray MosquittoBroker::log()
{
    QFile file(logFile());
    return file.open(QIODevice::ReadOnly) ? mProcess.readAll() + file.readAll()
                                          : mProcess.readAll();
}

qint64 MosquittoBroker::logMark() const
{
    return QFileInfo(logFile()).size();
}

QByteArray MosquittoBroker::logSince(qint64 mark) const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark))
        return {};
    return file.readAll();
}

QString MosquittoBroker::start()
{
    if (!mDir.isValid())
        return QStringLiteral("no temporary folder");
    mPki = std::make_unique<TestPki>(mDir.path(), QStringLiteral("broker"));
    if (!mPki->error().isEmpty())
        return mPki->error();
    mStranger = std::make_unique<TestPki>(mDir.path(), QStringLiteral("stranger"));
    if (!mStranger->error().isEmpty())
        return mStranger->error();

    const QString passwordFile = mDir.filePath(QStringLiteral("passwd"));
    QString error;
    if (!TestPki::run(QStringLiteral("mosquitto_passwd"),
                      {QStringLiteral("-b"), QStringLiteral("-c"), passwordFile,
                       QString::fromLatin1(kUser), QString::fromLatin1(kPassword)},
                      &error))
        return error;

    // A port seen free may be taken before the broker binds it (another
    // test's listener, or any loopback client's own port): the broker then
    // exits at once, and the next pair of ports is tried. Its readiness is
    // its own log's word that both listeners are open, not a connection,
    // which could reach whoever holds the port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        mTcpPort = freePort();
        mTlsPort = freePort();
        while (mTlsPort == mTcpPort)
            mTlsPort = freePort();
        const Launch launch = launchOnPorts(passwordFile);
        if (launch == Launch::Running)
            return {};
        if (launch != Launch::PortTaken)
            return mError;
    }
    return QStringLiteral("mosquitto found no free ports: ") + QString::fromLocal8Bit(log());
}

MosquittoBroker::Launch MosquittoBroker::launchOnPorts(const QString& passwordFile)
{
    const QString config = mDir.filePath(QStringLiteral("mosquitto.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        mError = QStringLiteral("cannot write ") + config;
        return Launch::Failed;
    }
    // Started by root, the broker drops to its own user, which cannot reach
    // a folder below a private one (a clone in a folder only its owner may
    // enter): it would stay up without ever listening. It keeps the user it
    // was started as instead, as any other user's broker does.
    if (::geteuid() == 0)
        file.write("user root\n");
    file.write(QStringLiteral("per_listener_settings true\n"
                              "log_dest file %7\n"
                              "log_type all\n"
                              "listener %1 127.0.0.1\n"
                              "allow_anonymous true\n"
                              "listener %2 127.0.0.1\n"
                              "cafile %3\n"
                              "certfile %4\n"
                              "keyfile %5\n"
                              "allow_anonymous false\n"
                              "password_file %6\n")
                   .arg(mTcpPort)
                   .arg(mTlsPort)
                   .arg(mPki->caFile(), mPki->serverCertFile(), mPki->serverKeyFile(), passwordFile,
                        logFile())
                   .toUtf8());
    file.close();
    const qint64 mark = logMark();

    mProcess.setProcessChannelMode(QProcess::MergedChannels);
    QString program = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                                 {QStringLiteral("/usr/sbin")});
    mProcess.start(program, {QStringLiteral("-c"), config});
    if (!mProcess.waitForStarted(5000)) {
        mError = QStringLiteral("mosquitto did not start: ") + mProcess.errorString();
        return Launch::Failed;
    }
    // The broker says it runs once every listener is open; a port it could
    // not bind ends it before that.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QByteArray said = logSince(mark) + mProcess.peek(4096);
        if (mProcess.state() == QProcess::NotRunning) {
            mProcess.waitForFinished(0);
            if (said.contains("Address already in use"))
                return Launch::PortTaken;
            mError = QStringLiteral("mosquitto exited: ") + QString::fromLocal8Bit(log());
            return Launch::Failed;
        }
        if (said.contains(" running"))
            return Launch::Running;
        mProcess.waitForFinished(20);
    }
    mError = QStringLiteral("mosquitto did not listen: ") + QString::fromLocal8Bit(log());
    return Launch::Failed;
}
