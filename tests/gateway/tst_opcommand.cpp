// Op-commands and the request and reply format of the RPC channel, without a
// broker: a client whose connection never comes up still files and writes
// commands, and replies are fed to it as the connection would deliver them.
#include "gateway/MqttRpcClientQt.h"
#include "gateway/OpCommand.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {

// Records what would be published instead of publishing it.
class RecordingClient : public MqttRpcClientQt
{
public:
    explicit RecordingClient(quint16 closedPort)
        : MqttRpcClientQt(QHostAddress(QHostAddress::LocalHost), closedPort,
                          QStringLiteral("c0ffee"), QString())
    {
        setClock([this] { return clockSeconds; });
    }
    void send_message(const QByteArray& message) override { sent.append(message); }

    qint64 clockSeconds = 1733990000;
    QList<QByteArray> sent;
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray replyFor(const QString& id, int msgnr, bool finished, const QByteArray& feedback)
{
    QByteArray r = "{\"opResponse\":{\"commandid\":\"" + id.toUtf8() +
                   "\",\"msgnr\":" + QByteArray::number(msgnr) +
                   ",\"finished\":" + (finished ? "true" : "false");
    if (!feedback.isNull())
        r += ",\"feedback\":" + feedback;
    return r + "}}";
}

std::unique_ptr<OpCommand> makeCommand(const QString& kind, const QJsonObject& parameters)
{
    if (kind == QLatin1String("KxregDeviceList"))
        return std::make_unique<KxregDeviceList>(parameters);
    if (kind == QLatin1String("KxregSetGet"))
        return std::make_unique<KxregSetGet>(parameters);
    if (kind == QLatin1String("DeviceUpdate"))
        return std::make_unique<DeviceUpdate>(parameters);
    if (kind == QLatin1String("KxBusConfigRead"))
        return std::make_unique<KxBusConfigRead>(parameters);
    if (kind == QLatin1String("KxBusConfigWrite"))
        return std::make_unique<KxBusConfigWrite>(parameters);
    if (kind == QLatin1String("FileUploadSingle"))
        return std::make_unique<FileUploadSingle>(parameters);
    return std::make_unique<FileDownloadSingle>(parameters);
}

} // namespace

class TestOpCommand : public QObject
{
    Q_OBJECT

private slots:
    void successByStatus_data();
    void successByStatus();
    void resultKeepsHighestNumberedFeedback();
    void sameNumberReplacesFeedback();
    void expiryBoundary();
    void requestBytes_data();
    void requestBytes();
    void replyPath_data();
    void replyPath();
    void finishedWithoutFeedbackStillReports();
    void expiryUsesLatestReply();
    void lastSecondStampStillExpires();
    void idsNeverRepeatWhilePending();
    void ownerClosingInsideResultHandler();
};

void TestOpCommand::successByStatus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("feedback");
    QTest::addColumn<bool>("successful");
    QTest::newRow("no status") << "KxregSetGet" << QByteArray("{}") << true;
    QTest::newRow("done") << "KxregSetGet" << QByteArray(R"({"status":"done"})") << true;
    QTest::newRow("Done is not done")
        << "KxregSetGet" << QByteArray(R"({"status":"Done"})") << false;
    QTest::newRow("error") << "KxregDeviceList"
                           << QByteArray(R"({"status":"error","error_code":999})") << false;
    QTest::newRow("update finished")
        << "DeviceUpdate" << QByteArray(R"({"status":"finished"})") << true;
    QTest::newRow("update done") << "DeviceUpdate" << QByteArray(R"({"status":"done"})") << false;
    QTest::newRow("upload exists")
        << "FileUploadSingle" << QByteArray(R"({"status":"fileexists"})") << true;
    QTest::newRow("upload received")
        << "FileUploadSingle" << QByteArray(R"({"status":"filereceivedok"})") << true;
    QTest::newRow("upload finished")
        << "FileUploadSingle" << QByteArray(R"({"status":"finished"})") << false;
}

void TestOpCommand::successByStatus()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, feedback);
    QFETCH(bool, successful);
    auto command = makeCommand(kind, {});
    QVERIFY(!command->is_successful()); // not finished yet
    command->finished = true;
    const QJsonObject object = QJsonDocument::fromJson(feedback).object();
    command->process_response(object, 0);
    QCOMPARE(command->is_successful(), successful);
    command->post_process();
    // A single feedback is the result even after a failure, unless the command
    // leaves its outcome to the reply text.
    const bool keepsResult = kind != QLatin1String("DeviceUpdate");
    QCOMPARE(command->get_result(), keepsResult ? object : QJsonObject());
}

void TestOpCommand::resultKeepsHighestNumberedFeedback()
{
    KxregSetGet command;
    command.process_response({{QStringLiteral("n"), 2}}, 2);
    command.process_response({{QStringLiteral("n"), 1}}, 1);
    QCOMPARE(command.getLatestFeedback().value(QLatin1String("n")).toInt(), 2);
    command.finished = true;
    command.post_process();
    QVERIFY(command.get_result().isEmpty());
}

void TestOpCommand::sameNumberReplacesFeedback()
{
    KxregSetGet command;
    command.process_response({{QStringLiteral("n"), 1}}, 3);
    command.process_response({{QStringLiteral("n"), 2}}, 3);
    QCOMPARE(command.getLatestFeedback().value(QLatin1String("n")).toInt(), 1);
    QCOMPARE(command.responseCount(), 1);
    command.finished = true;
    command.post_process();
    QCOMPARE(command.get_result().value(QLatin1String("n")).toInt(), 1);
}

void TestOpCommand::expiryBoundary()
{
    KxregDeviceList command;
    QVERIFY(!command.is_timed_out(1000)); // never sent
    command.timeStamp = 1000;
    QVERIFY(!command.is_timed_out(1060));
    QVERIFY(command.is_timed_out(1061));
    command.finished = true;
    QVERIFY(!command.is_timed_out(5000));
}

void TestOpCommand::requestBytes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QByteArray>("expected"); // %ID% stands for the drawn id
    QTest::newRow("device list")
        << "KxregDeviceList" << QByteArray("{}")
        << QByteArray(
               R"({"opCommand":["kxreg-device-list",{"commandid":"%ID%"}],"ts":"1733990000"})");
    QTest::newRow("get-set, unnamed members dropped, no cmd")
        << "KxregSetGet"
        << QByteArray(
               R"({"cmd":"x","id":"ttyUSB0","extra":1,"kxregs":[{"action":"get","kxregid":256}]})")
        << QByteArray(
               R"({"opCommand":["kxreg-get-set",{"commandid":"%ID%","id":"ttyUSB0","kxregs":[{"action":"get","kxregid":256}]}],"ts":"1733990000"})");
    QTest::newRow("config read has cmd")
        << "KxBusConfigRead" << QByteArray(R"({"servicename":"kxbus.ttyS4"})")
        << QByteArray(
               R"({"opCommand":["kxbusremoteconfig",{"cmd":"read","commandid":"%ID%","servicename":"kxbus.ttyS4"}],"ts":"1733990000"})");
    QTest::newRow("config write")
        << "KxBusConfigWrite" << QByteArray(R"({"servicename":"s","file_md5_hash":"ab"})")
        << QByteArray(
               R"({"opCommand":["kxbusremoteconfig",{"cmd":"write","commandid":"%ID%","file_md5_hash":"ab","servicename":"s"}],"ts":"1733990000"})");
}

void TestOpCommand::requestBytes()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, parameters);
    QFETCH(QByteArray, expected);
    RecordingClient client(closedPort());
    const QString id = client.send_command(
        makeCommand(kind, QJsonDocument::fromJson(parameters).object()).release());
    QCOMPARE(id.size(), 8);
    for (const QChar c : id)
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 0x80);
    QCOMPARE(client.sent.size(), 1);
    QCOMPARE(client.sent.first(), expected.replace("%ID%", id.toLatin1()));
    QCOMPARE(client.pendingCount(), 1);
}

void TestOpCommand::replyPath_data()
{
    QTest::addColumn<QByteArray>("reply"); // %ID% stands for the command's id
    QTest::addColumn<int>("results");      // command_result emissions
    QTest::addColumn<int>("pendingAfter");
    QTest::addColumn<QString>("resultName"); // "name" in the result, when any
    QTest::newRow("finished")
        << QByteArray(
               R"({"opResponse":{"commandid":"%ID%","finished":true,"feedback":{"status":"done","name":"x"}}})")
        << 1 << 0 << "x";
    QTest::newRow("progress only")
        << QByteArray(
               R"({"opResponse":{"commandid":"%ID%","msgnr":0,"feedback":{"status":"working"}}})")
        << 1 << 1 << "";
    QTest::newRow("no commandid") << QByteArray(R"({"opResponse":{"finished":true,"feedback":{}}})")
                                  << 0 << 1 << "";
    QTest::newRow("other client's id")
        << QByteArray(R"({"opResponse":{"commandid":"AAAAAAAA","finished":true,"feedback":{}}})")
        << 0 << 1 << "";
    QTest::newRow("not json") << QByteArray("{\"opResponse\":") << 0 << 1 << "";
    QTest::newRow("array") << QByteArray("[1,2]") << 0 << 1 << "";
    QTest::newRow("NUL in string, UTF-8 kept")
        << QByteArray("{\"opResponse\":{\"commandid\":\"%ID%\",\"finished\":true,\"feedback\":{"
                      "\"name\":\"a%NUL%\x1f"
                      "b\xc3\xa9\"}}}")
        << 1 << 0 << QString::fromUtf8("a00b\xc3\xa9");
    QTest::newRow("pretty-printed")
        << QByteArray("{\n\t\"opResponse\": {\r\n \"commandid\": \"%ID%\",\n \"finished\": true,\n "
                      "\"feedback\": {\"name\": \"p\"}\n}\n}")
        << 1 << 0 << "p";
}

void TestOpCommand::replyPath()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, results);
    QFETCH(int, pendingAfter);
    QFETCH(QString, resultName);
    RecordingClient client(closedPort());
    const QString id = client.send_command(new KxregDeviceList());
    QSignalSpy spy(&client, &MqttRpcClientQt::command_result);
    QString seenName;
    connect(&client, &MqttRpcClientQt::command_result, this,
            [&](const OpCommand& command, const QString&) {
                seenName = command.get_result().value(QLatin1String("name")).toString();
                QCOMPARE(command.commandId, id);
            });
    reply.replace("%ID%", id.toLatin1()).replace("%NUL%", QByteArray(1, '\0'));
    client.on_message(reply, QStringLiteral("P/c0ffee/out"));
    QCOMPARE(spy.size(), results);
    QCOMPARE(client.pendingCount(), pendingAfter);
    QCOMPARE(seenName, resultName);
}

void TestOpCommand::finishedWithoutFeedbackStillReports()
{
    RecordingClient client(closedPort());
    const QString id = client.send_command(new KxregDeviceList());
    QSignalSpy spy(&client, &MqttRpcClientQt::command_result);
    bool finished = false;
    connect(&client, &MqttRpcClientQt::command_result, this,
            [&](const OpCommand& command, const QString&) { finished = command.is_finished(); });
    client.on_message(replyFor(id, 0, true, QByteArray()), QStringLiteral("P/c0ffee/out"));
    QCOMPARE(spy.size(), 1);
    QVERIFY(finished);
    QCOMPARE(client.pendingCount(), 0);
    // Nothing is left to expire later.
    client.clockSeconds += 120;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 1);
}

void TestOpCommand::expiryUsesLatestReply()
{
    RecordingClient client(closedPort());
    const qint64 t = client.clockSeconds;
    const QString id = client.send_command(new KxregDeviceList());
    QVERIFY(client.isExpiryArmed());
    QCOMPARE(client.expiryIntervalMs(), 61000);
    QSignalSpy spy(&client, &MqttRpcClientQt::command_result);

    client.clockSeconds = t + 50;
    client.on_message(replyFor(id, 0, false, R"({"status":"working"})"),
                      QStringLiteral("P/c0ffee/out"));
    QCOMPARE(spy.size(), 1);
    client.clockSeconds = t + 61;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 1); // the reply moved the expiry to t + 111
    QVERIFY(client.isExpiryArmed());
    QCOMPARE(client.expiryIntervalMs(), 50000);
    client.clockSeconds = t + 110;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 1);
    client.clockSeconds = t + 111;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 2);
    QVERIFY(spy.at(1).at(1).toString().isEmpty());
    QCOMPARE(client.pendingCount(), 0);
    QVERIFY(!client.isExpiryArmed());

    // A late reply finds nothing and changes nothing.
    client.on_message(replyFor(id, 1, true, R"({"status":"done"})"),
                      QStringLiteral("P/c0ffee/out"));
    QCOMPARE(spy.size(), 2);
}

void TestOpCommand::lastSecondStampStillExpires()
{
    RecordingClient client(closedPort());
    const qint64 t = client.clockSeconds;
    client.send_command(new KxregDeviceList());
    client.clockSeconds = t + 1;
    client.send_command(new KxregDeviceList());
    QSignalSpy spy(&client, &MqttRpcClientQt::command_result);
    client.clockSeconds = t + 61;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 1);
    // The second one has 0 s left: the timer must still be armed for it.
    QVERIFY(client.isExpiryArmed());
    QCOMPARE(client.expiryIntervalMs(), 1000);
    client.clockSeconds = t + 62;
    client.on_message_timeout();
    QCOMPARE(spy.size(), 2);
}

void TestOpCommand::idsNeverRepeatWhilePending()
{
    RecordingClient client(closedPort());
    QSet<QString> ids;
    for (int i = 0; i < 2000; ++i)
        ids.insert(client.send_command(new KxregDeviceList()));
    QCOMPARE(ids.size(), 2000);
    QCOMPARE(client.pendingCount(), 2000);
}

void TestOpCommand::ownerClosingInsideResultHandler()
{
    auto* client = new RecordingClient(closedPort());
    const QString first = client->send_command(new KxregDeviceList());
    client->send_command(new KxregDeviceList());
    QPointer<MqttRpcClientQt> guard(client);
    int results = 0;
    connect(client, &MqttRpcClientQt::command_result, this, [&](const OpCommand&, const QString&) {
        ++results;
        delete client; // what a careless owner might do
    });
    client->on_message(replyFor(first, 0, true, R"({"status":"done"})"),
                       QStringLiteral("P/c0ffee/out"));
    QCOMPARE(results, 1);
    QVERIFY(!guard);
}

QTEST_GUILESS_MAIN(TestOpCommand)
#include "tst_opcommand.moc"
