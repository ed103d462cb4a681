// Register access, firmware updates and bus configurations of the devices
// behind a gateway, against a real mosquitto and the gateway simulator's
// remote-procedure service.
#include "gateway/GatewayChildUpdater.h"
#include "gateway/GatewayCommands.h"
#include "gateway/MqttRpcClientQt.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/PrivateFolders.h"
#include "transport/KxIf.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {
// The cases drive one GatewayCommands object directly, without a controller or a mirror: a request
// goes in through publishRequest(), setRequest() or one of the update and configuration calls,
// travels over a real broker to the simulator, and the outcome comes back through the recording
// host or the object's signals. The simulator's scripts decide what the gateway answers, and its
// records show what was sent. Broker, simulator and client are shared by the run, while init() and
// cleanup() renew the rest for each case.
constexpr int kWaitMs = 15000;
const QString kGateway = QStringLiteral("c0619ab1d2e3");
constexpr quint8 kInterface = 1;
// The device id decides the route: requests for this one are answered from what is known about the
// gateway, those for the children go out as commands.
constexpr quint16 kGatewayId = 1;
constexpr quint16 kChildA = 2;
constexpr quint16 kChildB = 3;

struct Answer
{
    quint16 deviceId;
    quint16 registerId;
    QByteArray payload;
    qint32 result;
};
} // namespace

class CommandsHost final : public GatewayChildHost
{
public:
    QList<Answer> answers;

    quint8 interfaceId() const override { return kInterface; }
    // No id is ever handed out here; the children are entered by hand with fixed ids in
    // addChild().
    quint16 registerDevice() override { return 0xFFFF; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString&, quint16, quint16) override {}
    void notify(const KxIf::Message& m) override
    {
        // The bytes are copied, as the message only points at its data and the cases look at the
        // answers later. Without data the payload is empty, whatever the length says.
        answers.append({m.deviceId, m.registerId,
                        QByteArray(reinterpret_cast<const char*>(m.data), m.data ? m.length : 0),
                        m.result});
    }
    void sendCtrl(const KxIf::CtrlMessage&) override {}
    void setConnected(quint16) override {}
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString&, KxMqttDevice*) override {}
};

class TestGatewayCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gatewayFromMemory_data();
    void gatewayFromMemory();
    void gatewayWrites();
    void batches_data();
    void batches();
    void refusals_data();
    void refusals();
    void descriptionWriteIsRemembered();
    void droppedBatchIsAnswered();
    void failedBatchIsAnswered();
    void firmwareUpdate_data();
    void firmwareUpdate();
    void oversizedFileIsRefusedUnread();
    void registersWaitForUpdate();
    void migration_data();
    void migration();
    void configurationWrite();

private:
    KxMqttDevice* addChild(quint16 id, const QString& connectionId);
    void publish(quint16 deviceId, quint16 registerId);
    QList<QJsonObject> kxregCommands() const;
    QString writeFile(const QString& name, const QByteArray& content);

    MosquittoBroker mBroker;
    QTemporaryDir mFiles;
    std::unique_ptr<GatewaySim> mSim;
    std::unique_ptr<CommandsHost> mHost;
    // Owns the children. GatewayCommands finds them only through the lookup given to it in init(),
    // so removing an entry here makes the child unknown to it.
    QHash<quint16, KxMqttDevice*> mChildren;
    std::unique_ptr<GatewayCommands> mCommands;
    std::unique_ptr<MqttRpcClientQt> mClient;
};

void TestGatewayCommands::initTestCase()
{
    QVERIFY(privatefolders::use());
    QCoreApplication::setApplicationName(QStringLiteral("tst_gatewaycommands"));
    // Configuration files left by an earlier run would otherwise satisfy the checks in migration()
    // that the files exist.
    QDir(GatewayCommands::configFolder()).removeRecursively();
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(mFiles.isValid());
    // One gateway and one client for all cases; each case gets fresh
    // commands, scripts and records.
    mSim = std::make_unique<GatewaySim>(kGateway, QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    QVERIFY(ready.wait(kWaitMs));
    mClient = std::make_unique<MqttRpcClientQt>(QHostAddress(QHostAddress::LocalHost),
                                                mBroker.tcpPort(), kGateway, QStringLiteral("t"));
    QSignalSpy connected(mClient.get(), &MqttRpcClientQt::connected);
    QVERIFY(connected.wait(kWaitMs));
}

// Restores the scripts that cases replace and clears the simulator's records, so that the checks
// on what was sent see the requests of one case only.
void TestGatewayCommands::init()
{
    mSim->clearRequests();
    mSim->setScript(QStringLiteral("kxreg-get-set"), GatewaySim::answerKxregs());
    mSim->setScript(QStringLiteral("file-upload-single"), mSim->acceptUpload());

    mHost = std::make_unique<CommandsHost>();
    // The lookup reads the table at the time of each call, which is why the children can be added
    // after the object is made.
    mCommands = std::make_unique<GatewayCommands>(
        mHost.get(), [this](quint16 id) { return mChildren.value(id); });
    // The version text is left empty; the cases that need one set it themselves.
    GatewayCommands::Gateway gateway;
    gateway.deviceId = kGatewayId;
    gateway.identifier = kGateway;
    mCommands->setGateway(gateway);
    mCommands->setClients(mClient.get(), nullptr);
    // The client outlives the case, the commands object does not. The connection ends with its
    // receiver, so the next init() does not add a second one.
    connect(mClient.get(), &MqttRpcClientQt::command_result, mCommands.get(),
            &GatewayCommands::onMqttResult);
    mCommands->setConnected(true);
    addChild(kChildA, QStringLiteral("com.duraraverodiz.solarcharger.ttyO1/Devices/0"));
    addChild(kChildB, QStringLiteral("com.duraraverodiz.kxbus.ttyS4"));
}

void TestGatewayCommands::cleanup()
{
    // The commands object goes first, because it holds the host and looks up the children. The
    // table is cleared after the deletion so that no dangling pointer is left for the next case.
    mCommands.reset();
    qDeleteAll(mChildren);
    mChildren.clear();
    mHost.reset();
}

KxMqttDevice* TestGatewayCommands::addChild(quint16 id, const QString& connectionId)
{
    auto* child = new KxMqttDevice;
    child->deviceId = id;
    child->connectionId = connectionId;
    child->hasKxregLink = true;
    // The id lies low byte first in bytes 1 and 2: A0 A3 is product A3A0, the text
    // firmwareUpdate() expects the gateway to be given.
    child->productIdRegister = {0x00, 0xA0, 0xA3, 0xFE};
    child->connectionType = QStringLiteral("direct");
    child->connectionAddress = QStringLiteral("/dev/ttyO1");
    mChildren.insert(id, child);
    return child;
}

// Asks for a register without sending a value; the answer arrives at the host. Writes go through
// setRequest() instead.
void TestGatewayCommands::publish(quint16 deviceId, quint16 registerId)
{
    KxIf::Message m;
    m.interfaceId = kInterface;
    m.deviceId = deviceId;
    m.registerId = registerId;
    mCommands->publishRequest(m);
}

// The parameters of the register commands sent so far, in order. A request carries its command as
// an array of name and parameters, and uploads, updates and configuration commands are skipped by
// the name. A payload that is not such an array gives an empty name and is skipped too.
QList<QJsonObject> TestGatewayCommands::kxregCommands() const
{
    QList<QJsonObject> out;
    for (const GatewaySim::Request& r : mSim->rpcRequests()) {
        const QJsonArray op =
            QJsonDocument::fromJson(r.payload).object().value(QLatin1String("opCommand")).toArray();
        if (op.at(0).toString() == QLatin1String("kxreg-get-set"))
            out.append(op.at(1).toObject());
    }
    return out;
}

QString TestGatewayCommands::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = mFiles.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestGatewayCommands::gatewayFromMemory_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("registerId");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("result");
    // After a zero byte the version follows low byte first, its decimal digits kept as hex digits:
    // 2.90 becomes 0x000290 and is sent as 90 02 00.
    QTest::newRow("version") << "v2.90" << 0x0102 << QByteArray::fromHex("00900200") << 0;
    QTest::newRow("version two parts") << "v3.10" << 0x0102 << QByteArray::fromHex("00100300") << 0;
    // No version at all and an unusable one are told apart: empty text gives ff ff ff, a text with
    // five parts gives zeros.
    QTest::newRow("no version") << "" << 0x0102 << QByteArray::fromHex("00ffffff") << 0;
    QTest::newRow("version too long")
        << "1.2.3.4.5" << 0x0102 << QByteArray::fromHex("00000000") << 0;
    QTest::newRow("product id unknown") << "" << 0x0100 << QByteArray::fromHex("00fffffe") << 0;
    QTest::newRow("portal address") << "" << 0xEC0F << QByteArray::fromHex("00000000") << 0;
    QTest::newRow("portal id") << "" << 0xEC0E << kGateway.toUtf8() << 0;
    QTest::newRow("connectable") << "" << 0x0092 << QByteArray("\x01") << 0;
    // A register the gateway does not have is still answered, with result 1 and no payload, so
    // that whoever asked is not left waiting.
    QTest::newRow("unknown") << "" << 0x1234 << QByteArray() << 1;
}

void TestGatewayCommands::gatewayFromMemory()
{
    QFETCH(QString, version);
    QFETCH(int, registerId);
    // Only the version text changes; the device id and the identifier set in init() have to stay,
    // as the portal id row expects the identifier back.
    GatewayCommands::Gateway gateway = mCommands->gateway();
    gateway.firmwareVersionText = version;
    mCommands->setGateway(gateway);
    publish(kGatewayId, quint16(registerId));
    // The answer is there as soon as the request returns, without the event loop having run, and
    // the simulator must have seen no command.
    QCOMPARE(mHost->answers.size(), 1);
    QTEST(mHost->answers.first().payload, "payload");
    QTEST(int(mHost->answers.first().result), "result");
    QVERIFY(mSim->rpcRequests().isEmpty());
}

void TestGatewayCommands::gatewayWrites()
{
    // The gateway itself takes no writes; the product id is not readable
    // synchronously until it is known.
    for (quint16 r : {quint16(0x0100), quint16(0x010C), quint16(0xEC0E), quint16(0x0200)}) {
        KxIf::Message m;
        m.interfaceId = kInterface;
        m.deviceId = kGatewayId;
        m.registerId = r;
        mCommands->setRequest(m);
    }
    QCOMPARE(mHost->answers.size(), 4);
    // The registers the gateway knows refuse the write with 3, while 0x0200, which it does not
    // know, gives 1, the same result a read of an unknown register gets.
    QCOMPARE(mHost->answers.at(0).result, 3);
    QCOMPARE(mHost->answers.at(1).result, 3);
    QCOMPARE(mHost->answers.at(2).result, 3);
    QCOMPARE(mHost->answers.at(3).result, 1);
    quint8 buffer[4] = {};
    KxIf::Message read;
    read.deviceId = kGatewayId;
    read.registerId = 0x0100;
    read.data = buffer;
    read.length = 4;
    // The return value is the number of bytes filled in: 0 while the gateway's product id is
    // unknown, 4 for the child, whose register was set in addChild(). Byte 1 is then the low byte
    // of its product id.
    QCOMPARE(mCommands->read(read), 0);
    read.deviceId = kChildA;
    QCOMPARE(mCommands->read(read), 4);
    QCOMPARE(buffer[1], quint8(0xA0));
}

void TestGatewayCommands::batches_data()
{
    QTest::addColumn<QList<int>>("devices");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("ten") << QList<int>(10, kChildA) << QList<int>{10};
    // One command carries at most 30 registers, so the 31st goes out in a second one.
    QTest::newRow("thirty-one") << QList<int>(31, kChildA) << QList<int>{30, 1};
    // Requests are gathered by device, not by order of arrival: A, B, A, B gives two commands with
    // two registers each instead of four with one.
    QTest::newRow("interleaved") << QList<int>{kChildA, kChildB, kChildA, kChildB}
                                 << QList<int>{2, 2};
}

void TestGatewayCommands::batches()
{
    QFETCH(QList<int>, devices);
    QFETCH(QList<int>, sizes);
    int r = 0x2000;
    // The requests are made without letting the event loop run in between. If a command left at
    // the first request, the sizes would be 1 and 30 rather than the 30 and 1 expected.
    for (int device : devices)
        publish(quint16(device), quint16(r++));
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), devices.size(), kWaitMs);
    const QList<QJsonObject> commands = kxregCommands();
    QCOMPARE(commands.size(), sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i)
        QCOMPARE(commands.at(i).value(QLatin1String("kxregs")).toArray().size(), sizes.at(i));
    // The gateway knows a child by its connection id, not by the numeric id used on this side.
    QCOMPARE(commands.first().value(QLatin1String("id")).toString(),
             mChildren.value(kChildA)->connectionId);
    for (const Answer& a : std::as_const(mHost->answers)) {
        QCOMPARE(a.result, 0);
        // The simulator answers with the register's own number, low byte first: 0x2001 comes back
        // as 01 20. A value handed to the wrong register would show up here.
        QByteArray expected;
        expected.append(char(a.registerId & 0xFF));
        expected.append(char(a.registerId >> 8));
        QCOMPARE(a.payload, expected);
    }
    QVERIFY(!mCommands->commandInFlight());
}

void TestGatewayCommands::refusals_data()
{
    QTest::addColumn<int>("gatewayResult");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<int>("hubResult");
    // From here on the left number is what the gateway reports for a register and the right one
    // what the host is told.
    QTest::newRow("read-only") << 0x0002 << false << 3;
    QTest::newRow("not available") << 0x0004 << false << -4;
    QTest::newRow("unknown") << 0x0001 << false << 1;
    QTest::newRow("0x8000") << 0x8000 << false << 1;
    QTest::newRow("0x8100") << 0x8100 << false << 1;
    // Whether data came along changes the meaning of this code: without data it is -1, with data
    // -4.
    QTest::newRow("0x8300 empty") << 0x8300 << false << -1;
    QTest::newRow("0x8300 data") << 0x8300 << true << -4;
    // Only the high byte matters in this range; 07 is an arbitrary low byte.
    QTest::newRow("0x82xx") << 0x8207 << false << -5;
    QTest::newRow("0x85xx") << 0x8500 << false << -5;
    // Success without a value is no success for a read, so it gets the same result as a code that
    // is not recognised.
    QTest::newRow("ok without data") << 0 << false << 2;
    QTest::newRow("other") << 0x0300 << false << 2;
}

void TestGatewayCommands::refusals()
{
    QFETCH(int, gatewayResult);
    QFETCH(bool, withData);
    GatewaySim::Refusal refusal;
    refusal.result = gatewayResult;
    // Data sent with a refusal must not reach the host as a value, which the empty payload at the
    // end checks.
    if (withData)
        refusal.data = QJsonArray{1};
    // Only register 0x0200 is refused.
    mSim->setScript(QStringLiteral("kxreg-get-set"), GatewaySim::answerKxregs({{0x0200, refusal}}));
    publish(kChildA, 0x0200);
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), 1, kWaitMs);
    QTEST(int(mHost->answers.first().result), "hubResult");
    QVERIFY(mHost->answers.first().payload.isEmpty());
}

void TestGatewayCommands::descriptionWriteIsRemembered()
{
    KxIf::Message m;
    m.interfaceId = kInterface;
    m.deviceId = kChildA;
    m.registerId = 0x010C;
    // The message only points at these bytes, so the array has to live through the call.
    const QByteArray name = "Roof";
    m.data = reinterpret_cast<const quint8*>(name.constData());
    m.length = quint16(name.size());
    mCommands->setRequest(m);
    // The write changes the name held for the child. From then on a read is answered from memory:
    // the answer is there without a wait, and the number of requests sent does not grow.
    QTRY_COMPARE_WITH_TIMEOUT(mChildren.value(kChildA)->customName, QStringLiteral("Roof"),
                              kWaitMs);
    const qsizetype sent = mSim->rpcRequests().size();
    mHost->answers.clear();
    publish(kChildA, 0x010C);
    QCOMPARE(mHost->answers.size(), 1);
    QCOMPARE(mHost->answers.first().payload, name);
    QCOMPARE(mSim->rpcRequests().size(), sent);
}

void TestGatewayCommands::droppedBatchIsAnswered()
{
    mCommands->setConnected(false);
    publish(kChildA, 0x0200);
    publish(kChildB, 0x0201);
    // One answer for each request, although nothing can be sent. Leaving them open would keep
    // whoever asked waiting.
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), 2, kWaitMs);
    for (const Answer& a : std::as_const(mHost->answers))
        QCOMPARE(a.result, -1);
    // A batch that was dropped must not count as still under way, or the requests after the
    // reconnection would be held back for good.
    QVERIFY(!mCommands->commandInFlight());
    // The connection back: the next request goes out.
    mCommands->setConnected(true);
    publish(kChildA, 0x0202);
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), 3, kWaitMs);
    QCOMPARE(mHost->answers.last().result, 0);
}

void TestGatewayCommands::failedBatchIsAnswered()
{
    // The command as a whole fails here, unlike in refusals(), where it succeeds and a single
    // register is refused.
    mSim->setScript(QStringLiteral("kxreg-get-set"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{GatewaySim::reply(id, 0, true, R"({"status":"error"})")};
    });
    QSignalSpy errors(mCommands.get(), &GatewayCommands::brokerError);
    publish(kChildA, 0x0200);
    publish(kChildA, 0x0201);
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), 2, kWaitMs);
    // The two requests share one command, so there is one error for the batch but still an answer
    // for each register.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("#R0"));
    QVERIFY(mHost->answers.first().result != 0);
    QVERIFY(!mCommands->commandInFlight());
}

void TestGatewayCommands::firmwareUpdate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("finalFeedback");
    QTest::addColumn<bool>("uploadAccepted");
    QTest::addColumn<QVariant>("result");
    const QByteArray image(70000, '\x5a');
    // A final reply without an exit code counts as 0.
    QTest::newRow("success") << image << QByteArray(R"({"status":"finished"})") << true
                             << QVariant(0);
    QTest::newRow("exit code") << image << QByteArray(R"({"status":"error","exitcode":7})") << true
                               << QVariant(7);
    // Failures on this side of the update, before the gateway has run anything, share the result
    // -1.
    QTest::newRow("upload refused") << image << QByteArray() << false << QVariant(-1);
    QTest::newRow("unreadable file") << QByteArray() << QByteArray() << false << QVariant(-1);
}

// Follows an update from the file to the final reply. The failing rows have to end just as
// completely as the successful one: busy goes off, a result is set, progress stands at 100 and the
// queue is free again. Only after that does the case part ways by how far the update got.
void TestGatewayCommands::firmwareUpdate()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, finalFeedback);
    QFETCH(bool, uploadAccepted);
    QFETCH(QVariant, result);
    QJsonObject updateParameters;
    mSim->setScript(
        QStringLiteral("device-update"), [&](const QString& id, const QJsonObject& parameters) {
            updateParameters = parameters;
            return QList<QByteArray>{
                GatewaySim::reply(id, 0, false,
                                  R"({"status":"working","output":"<progress level=\"42.5\"/>"})"),
                GatewaySim::reply(id, 1, true, finalFeedback)};
        });
    // Replaces the accepting upload script from init(), so the update stops before the
    // device-update command.
    if (!uploadAccepted && !file.isEmpty())
        mSim->setScript(
            QStringLiteral("file-upload-single"), [](const QString& id, const QJsonObject&) {
                return QList<QByteArray>{GatewaySim::reply(id, 0, true, R"({"status":"nospace"})")};
            });
    const QString path = file.isEmpty() ? mFiles.filePath(QStringLiteral("missing.dup"))
                                        : writeFile(QStringLiteral("image.dup"), file);
    QVERIFY(!path.isEmpty());

    QSignalSpy busy(mCommands.get(), &GatewayCommands::updateBusyChanged);
    QSignalSpy results(mCommands.get(), &GatewayCommands::updateResultChanged);
    QSignalSpy progress(mCommands.get(), &GatewayCommands::updateProgressChanged);
    mCommands->updateDevice(mChildren.value(kChildA), QUrl::fromLocalFile(path));
    // Two changes make one complete run: busy on, then busy off.
    QTRY_COMPARE_WITH_TIMEOUT(busy.size(), 2, kWaitMs);
    QCOMPARE(busy.last().first().toBool(), false);
    QCOMPARE(results.last().first(), result);
    QCOMPARE(progress.last().first().toFloat(), 100.0f);
    // Register requests wait while this holds, so a failed update that kept it would silence the
    // gateway's devices.
    QVERIFY(!mCommands->updateHoldsQueue());
    if (file.isEmpty()) {
        // The file is read before the gateway is contacted, so a missing one costs no request.
        QVERIFY(mSim->rpcRequests().isEmpty());
        return;
    }
    if (!uploadAccepted)
        return;
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
    QCOMPARE(mSim->receivedFiles().value(md5), file);
    bool sawProgress = false;
    // The upload may report progress of its own, so the 42.5 from the gateway's output is looked
    // for among the values instead of at a fixed place.
    for (const QList<QVariant>& p : std::as_const(progress))
        sawProgress |= qFuzzyCompare(p.first().toFloat(), 42.5f);
    QVERIFY(sawProgress);
    QCOMPARE(updateParameters.value(QLatin1String("product_id")).toString(),
             QStringLiteral("A3A0"));
    QCOMPARE(updateParameters.value(QLatin1String("file_md5_hash")).toString(), md5);
    // This is the child's connection address, not the connection id that the register commands
    // use.
    QCOMPARE(updateParameters.value(QLatin1String("connection_id")).toString(),
             QStringLiteral("/dev/ttyO1"));
}

// A file larger than any device's firmware is refused before it is read
// (a sparse file: reading it would take 64 MiB and more), and nothing goes to
// the gateway.
void TestGatewayCommands::oversizedFileIsRefusedUnread()
{
    const QString path = mFiles.filePath(QStringLiteral("huge.dup"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte above the limit, the smallest size that must be refused.
    QVERIFY(file.resize(GatewayChildUpdater::MaxUploadBytes + 1));
    file.close();

    QSignalSpy busy(mCommands.get(), &GatewayCommands::updateBusyChanged);
    QSignalSpy results(mCommands.get(), &GatewayCommands::updateResultChanged);
    mCommands->updateDevice(mChildren.value(kChildA), QUrl::fromLocalFile(path));
    // A refusal still goes through busy on and off, so a page sees it end like any other update.
    QTRY_COMPARE_WITH_TIMEOUT(busy.size(), 2, kWaitMs);
    QCOMPARE(results.last().first(), QVariant(-1));
    QVERIFY(mSim->rpcRequests().isEmpty());
}

void TestGatewayCommands::registersWaitForUpdate()
{
    // The update holds the queue: the request goes out once it is over.
    mSim->setScript(QStringLiteral("device-update"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{GatewaySim::reply(id, 0, true, R"({"status":"finished"})")};
    });
    const QString path = writeFile(QStringLiteral("hold.dup"), QByteArray(100, 'x'));
    QSignalSpy busy(mCommands.get(), &GatewayCommands::updateBusyChanged);
    mCommands->updateDevice(mChildren.value(kChildA), QUrl::fromLocalFile(path));
    // Made while the update is running and for another child: the queue is held for the whole
    // gateway, not only for the device being updated.
    publish(kChildB, 0x0200);
    QTRY_COMPARE_WITH_TIMEOUT(busy.size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mHost->answers.size(), 1, kWaitMs);
    QCOMPARE(mHost->answers.first().result, 0);
    // The register went out after the update's commands.
    const QList<GatewaySim::Request>& requests = mSim->rpcRequests();
    // The register command comes last in the simulator's list, behind the upload and the update.
    QVERIFY(requests.last().payload.contains("kxreg-get-set"));
}

void TestGatewayCommands::migration_data()
{
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "1734000000"
                           << "settings.zido";
    // Time stamp and file name both come from the gateway's replies and become part of a path
    // here. With separators and dot runs in them, the files must still end up directly in the
    // configuration folder.
    QTest::newRow("hostile") << "../../../tmp/evil"
                             << "x/../../../etc/passwd.z/../../ido";
}

// The whole chain runs from one call: read the configuration, download it, update the firmware,
// read and download again, then merge the two files. The scripts tell the first pass from the
// second by counting the reads.
void TestGatewayCommands::migration()
{
    QFETCH(QString, ts);
    QFETCH(QString, fileName);
    int reads = 0;
    mSim->setScript(QStringLiteral("kxbusremoteconfig"), [&](const QString& id,
                                                             const QJsonObject& parameters) {
        if (parameters.value(QLatin1String("cmd")).toString() != QLatin1String("read"))
            return QList<QByteArray>{};
        ++reads;
        // The first read is the state before the update, the second the one after it. The
        // different checksums lead to different downloads and file names, so a mix-up of the two
        // would show.
        const QByteArray md5 = reads == 1 ? "aaaa1111" : "bbbb2222";
        const QJsonObject finished{{QStringLiteral("status"), QStringLiteral("finished")},
                                   {QStringLiteral("file_md5_hash"), QString::fromLatin1(md5)},
                                   {QStringLiteral("filename"), fileName}};
        return QList<QByteArray>{
            GatewaySim::reply(id, 0, false, R"({"status":"working","statuscode":21})"),
            GatewaySim::reply(id, 1, true, QJsonDocument(finished).toJson(QJsonDocument::Compact))};
    });
    mSim->setScript(QStringLiteral("file-download-single"), [&](const QString& id,
                                                                const QJsonObject& parameters) {
        const QString md5 = parameters.value(QLatin1String("file_md5_hash")).toString();
        // The downloaded content is simply the checksum text that was asked for, so the first file
        // holds aaaa1111 and the second bbbb2222.
        const QJsonObject feedback{
            {QStringLiteral("status"), QStringLiteral("finished")},
            {QStringLiteral("file"), QString::fromLatin1(md5.toLatin1().toBase64())}};
        QByteArray r =
            GatewaySim::reply(id, 0, true, QJsonDocument(feedback).toJson(QJsonDocument::Compact));
        // The time stamp belongs beside the feedback, at the top level of the reply. The closing
        // brace is cut off, the member added and the brace put back.
        r.chop(1);
        r += R"(,"ts":")" + ts.toUtf8() + R"("})";
        return QList<QByteArray>{r};
    });
    mSim->setScript(QStringLiteral("device-update"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{GatewaySim::reply(id, 0, true, R"({"status":"finished"})")};
    });
    const QString firmware = writeFile(QStringLiteral("bus.xup"), QByteArray(500, 'f'));
    QSignalSpy busy(mCommands.get(), &GatewayCommands::updateBusyChanged);
    QSignalSpy completed(mCommands.get(), &GatewayCommands::configReadCompleted);
    QSignalSpy states(mCommands.get(), &GatewayCommands::configStateChanged);
    mCommands->updateKxBusWithConfigMigration(mChildren.value(kChildB),
                                              QUrl::fromLocalFile(firmware));
    // Signalled once the merged file is written, so the state, the busy flag and the three files
    // can be checked right after it.
    QVERIFY(completed.wait(kWaitMs));
    QCOMPARE(mCommands->configState(), GatewayCommands::Merged);
    QCOMPARE(busy.last().first().toBool(), false);
    QCOMPARE(reads, 2);

    const QString folder = GatewayCommands::configFolder();
    const QString before = mCommands->configFilePathBefore();
    const QString after = mCommands->configFilePathAfter();
    const QString merged = completed.first().first().toString();
    for (const QString& path : {before, after, merged}) {
        // Comparing the parent folder, not just the beginning of the path, also rules out
        // subfolders.
        QVERIFY2(QFileInfo(path).absolutePath() == folder, qPrintable(path));
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
    // The suffix is required for the plain row only; the other row may end differently, as its
    // file name gives no usable extension.
    QVERIFY(before.endsWith(QLatin1String("_A.zido")) || ts != QLatin1String("1734000000"));
    QCOMPARE(QFileInfo(before).fileName().section(QLatin1Char('_'), 0, 0),
             QStringLiteral("aaaa1111"));
    QCOMPARE(QFileInfo(after).fileName().section(QLatin1Char('_'), 0, 0),
             QStringLiteral("bbbb2222"));
    // The name is put together from checksum, gateway, time stamp and the letter A for the file
    // from before the update. The extension is taken from the name the gateway gave.
    if (ts == QLatin1String("1734000000"))
        QCOMPARE(QFileInfo(before).fileName(),
                 QStringLiteral("aaaa1111_%1_1734000000_A.zido").arg(kGateway));
    QFile mergedFile(merged);
    QVERIFY(mergedFile.open(QIODevice::ReadOnly));
    // The merged file is the content from before followed by the content from after.
    QCOMPARE(mergedFile.readAll(), QByteArray("aaaa1111bbbb2222"));
    bool updating = false;
    // State 302 is passed on the way and replaced by the end state, so it has to be found among
    // the states recorded.
    for (const QList<QVariant>& s : std::as_const(states))
        updating |= s.first().toInt() == 302;
    QVERIFY(updating);
}

void TestGatewayCommands::configurationWrite()
{
    QJsonObject writeParameters;
    mSim->setScript(
        QStringLiteral("kxbusremoteconfig"), [&](const QString& id, const QJsonObject& parameters) {
            writeParameters = parameters;
            return QList<QByteArray>{
                GatewaySim::reply(id, 0, false, R"({"status":"working","statuscode":31})"),
                GatewaySim::reply(id, 1, true, R"({"status":"error","errorcode":"jd2znt-34"})")};
        });
    const QByteArray content = "configuration";
    const QString path = writeFile(QStringLiteral("mine.zido"), content);
    QSignalSpy errors(mCommands.get(), &GatewayCommands::configErrorChanged);
    mCommands->writeKxbusConfig(mChildren.value(kChildB), QUrl::fromLocalFile(path));
    // The error may change more than once during a write, so the wait is for the last value to be
    // 34, the number in the gateway's error code.
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty() && errors.last().first().toInt() == 34, kWaitMs);
    QCOMPARE(writeParameters.value(QLatin1String("cmd")).toString(), QStringLiteral("write"));
    // The gateway is told the checksum of the upload and not a file name, so it must be that of
    // the content.
    QCOMPARE(
        writeParameters.value(QLatin1String("file_md5_hash")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));

    // A file that cannot be read is not sent as an empty configuration.
    const qsizetype sent = mSim->rpcRequests().size();
    // The refusal comes within the call: error 50 is there without a wait, and the number of
    // requests stays the same.
    mCommands->writeKxbusConfig(mChildren.value(kChildB),
                                QUrl::fromLocalFile(mFiles.filePath(QStringLiteral("none"))));
    QCOMPARE(errors.last().first().toInt(), 50);
    QCOMPARE(mSim->rpcRequests().size(), sent);
}

QTEST_GUILESS_MAIN(TestGatewayCommands)
#include "tst_gatewaycommands.moc"
