/*
 * Brings up a private certificate authority, a mosquitto broker, an HTTPS server for the console
 * files and an MQTT client that plays the device, in that order. The web server needs the
 * certificates and the address on which the broker managed to listen, so it comes after both. The
 * client speaks raw MQTT over a TCP socket: the small helpers build its packets, and
 * onResponderData() cuts the incoming stream back into packets and answers them. Failures travel
 * up as text from start().
 */
#include "tests/sim/StandInConsoleGateway.h"

#include "security/websession/LocalSessionManager.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

namespace {

QByteArray readConsoleFile(const QString& name)
{
    QFile file(tcSourceFile(TC_STANDIN_CONSOLE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The length field of an MQTT packet: base 128, lowest digit first, the high bit set while more
// digits follow. 200 is 72 + 1 * 128 and becomes the bytes 0xC8 0x01. The loop body runs before
// its test, so length 0 still yields one zero byte.
QByteArray lengthBytes(qsizetype length)
{
    QByteArray out;
    do {
        char digit = char(length % 128);
        length /= 128;
        if (length > 0)
            digit = char(digit | 0x80);
        out.append(digit);
    } while (length > 0);
    return out;
}

// MQTT text carries its size in two bytes, high byte first, so it must stay below 65536 bytes.
QByteArray mqttString(const QByteArray& text)
{
    return QByteArray(1, char(text.size() >> 8)) + char(text.size() & 0xff) + text;
}

QByteArray frame(quint8 first, const QByteArray& body)
{
    return QByteArray(1, char(first)) + lengthBytes(body.size()) + body;
}

} // namespace

FakeConsoleHost::Build StandInConsoleGateway::standInConsoleBuild()
{
    FakeConsoleHost::Build build =
        FakeConsoleHost::standInBuild(readConsoleFile(QStringLiteral("orlin-gui-v2.wasm")));
    for (const char* name : {"index.html", "qtloader.js", "orlin-gui-v2.js"})
        build.files.insert(QLatin1String(name), readConsoleFile(QLatin1String(name)));
    return build;
}

StandInConsoleGateway::StandInConsoleGateway(const QString& address, QObject* parent)
    : QObject(parent), mAddress(address)
{
    connect(&mResponder, &QTcpSocket::readyRead, this, &StandInConsoleGateway::onResponderData);
}

// The broker gets three seconds to end by itself before it is killed; the second wait collects the
// killed process before the QProcess member is destroyed.
StandInConsoleGateway::~StandInConsoleGateway()
{
    mResponder.abort();
    if (mBroker.state() != QProcess::NotRunning) {
        mBroker.terminate();
        if (!mBroker.waitForFinished(3000))
            mBroker.kill();
        mBroker.waitForFinished(3000);
    }
}

QString StandInConsoleGateway::start()
{
    mPki = std::make_unique<TestPki>(mDir.path(), QStringLiteral("gateway"));
    if (!mPki->error().isEmpty())
        return mPki->error();
    // Changes the default for the whole process: TLS connections that start from the default
    // configuration accept certificates of this authority from here on.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(mPki->caPem()));
    QSslConfiguration::setDefaultConfiguration(config);

    mBuild = standInConsoleBuild();
    // An unreadable file comes back as empty bytes from readConsoleFile(), so emptiness is the
    // sign of a missing file here.
    if (mBuild.files.value(QStringLiteral("orlin-gui-v2.js")).isEmpty())
        return QStringLiteral("the stand-in console's files are missing");

    // Port 1883 of the address may be held by another copy of a test (a
    // flake hunt's, another clone's run): its broker would answer this
    // one's responder and console, and the two consoles, of the same portal
    // id and so the same client id, would push each other off the broker.
    // A broker that cannot bind the port ends at once; the next loopback
    // address is tried then. Readiness is the broker's own word that it
    // listens, not a connection, which could reach whoever holds the port.
    const QHostAddress first(mAddress);
    QString error = QStringLiteral("no loopback address had port 1883 free");
    bool running = false;
    for (quint32 step = 0; step < 16 && !running; ++step) {
        mAddress = QHostAddress(first.toIPv4Address() + step).toString();
        const Launch launch = launchBroker(&error);
        if (launch == Launch::Failed)
            return error;
        running = launch == Launch::Running;
    }
    if (!running)
        return error;
    if (mAddress != first.toString())
        emit hostChanged();

    mWeb = std::make_unique<FakeConsoleHost>(*mPki, QHostAddress(host()));
    if (!mWeb->listen())
        return QStringLiteral("the gateway's web server cannot listen");
    mWeb->serve(QStringLiteral("/gui-v2/"), mBuild.files);
    LocalSessionManager::instance()->setWebPorts(host(), 80, mWeb->port());

    mResponder.connectToHost(host(), 1883);
    if (!mResponder.waitForConnected(5000))
        return QStringLiteral("the gateway's broker does not answer: ") +
               QString::fromLocal8Bit(mBroker.readAll());
    // CONNECT with protocol level 4, a clean session and the client id "responder". The packets
    // after it are sent without waiting for the broker's acknowledgement, which MQTT allows.
    mResponder.write(frame(0x10, mqttString("MQTT") + QByteArray("\x04\x02\x00\x3c", 4) +
                                     mqttString("responder")));
    // SUBSCRIBE with packet id 1 and quality of service 0 for both filters. Messages therefore
    // arrive without a packet id, and onResponderData() can take everything after the topic as
    // payload.
    mResponder.write(frame(0x82, QByteArray("\x00\x01", 2) + mqttString("R/+/keepalive") + char(0) +
                                     mqttString("W/#") + char(0)));
    mResponder.flush();
    return QString();
}

StandInConsoleGateway::Launch StandInConsoleGateway::launchBroker(QString* error)
{
    const QString conf = mDir.filePath(QStringLiteral("mosquitto.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the broker's configuration");
        return Launch::Failed;
    }
    file.write("listener 1883 " + mAddress.toLatin1() + "\nallow_anonymous true\n");
    file.close();
    mBroker.setProcessChannelMode(QProcess::MergedChannels);
    mBroker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf});
    if (!mBroker.waitForStarted(5000)) {
        *error = QStringLiteral("mosquitto did not start");
        return Launch::Failed;
    }
    // The broker says it runs once its listener is open; a port it could not
    // bind ends it before that.
    QByteArray said;
    // Output is gathered over all reads, because the words looked for may arrive in pieces.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        said += mBroker.readAll();
        if (mBroker.state() == QProcess::NotRunning) {
            // Picks up what the broker wrote between the last read and its end, since the reason
            // for the exit decides between PortTaken and Failed.
            said += mBroker.readAll();
            *error = QStringLiteral("mosquitto exited: ") + QString::fromLocal8Bit(said);
            return said.contains("Address already in use") ? Launch::PortTaken : Launch::Failed;
        }
        if (said.contains(" running"))
            return Launch::Running;
        mBroker.waitForReadyRead(20);
    }
    *error = QStringLiteral("mosquitto did not listen: ") + QString::fromLocal8Bit(said);
    return Launch::Failed;
}

// Packet type 3 with no flags: quality of service 0, not retained, so no packet id goes between
// topic and payload.
void StandInConsoleGateway::publish(const QByteArray& topic, const QByteArray& payload)
{
    mResponder.write(frame(0x30, mqttString(topic) + payload));
    mResponder.flush();
}

// TCP keeps no packet borders, so bytes collect in mReceived until a whole packet is there; one
// call may handle several packets or none. A partial packet stays in the buffer for the next call.
void StandInConsoleGateway::onResponderData()
{
    mReceived += mResponder.readAll();
    for (;;) {
        qsizetype length = 0;
        int multiplier = 1;
        qsizetype at = 1;
        bool complete = false;
        // The length has at most four digits, at positions 1 to 4. For 0x30 0xC8 0x01 the sum is
        // 72 + 1 * 128 = 200, and `at` ends at 3, where the body begins.
        while (at < mReceived.size() && at < 5) {
            const quint8 digit = quint8(mReceived.at(at++));
            length += (digit & 0x7f) * multiplier;
            multiplier *= 128;
            if ((digit & 0x80) == 0) {
                complete = true;
                break;
            }
        }
        if (!complete || at + length > mReceived.size())
            return;
        const quint8 type = quint8(mReceived.at(0)) >> 4;
        const QByteArray body = mReceived.mid(at, length);
        // Removed before the type is looked at, so packets that are skipped, such as the broker's
        // acknowledgements, also leave the buffer and the loop moves on.
        mReceived.remove(0, at + length);
        if (type != 3 || body.size() < 2)
            continue;
        const int topicLength = (quint8(body.at(0)) << 8) | quint8(body.at(1));
        const QByteArray topic = body.mid(2, topicLength);
        const QByteArray payload = body.mid(2 + topicLength);
        if (topic.startsWith("W/")) {
            mWrites << QString::fromUtf8(topic + ' ' + payload);
            emit writesChanged();
        } else if (topic.endsWith("/keepalive")) {
            // "R/c0ffee/keepalive" gives "c0ffee", and the answers go to "N/c0ffee/...". The
            // responder does not subscribe to "N/", so it never receives its own answers.
            const QByteArray portal = topic.split('/').value(1);
            publish("N/" + portal + "/system/0/Serial", R"({"value":")" + portal + R"("})");
            publish("N/" + portal + '/' + kValuePath, QByteArray(R"({"value":)") + kValue + '}');
            ++mKeepAlives;
            emit keepAlivesChanged();
        }
    }
}
