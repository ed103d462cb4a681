// The port driver without a device: interface names, the rates it allows,
// the default rate, a port that cannot be opened, and writes to a port that
// is not open. What it does with a live line is in tst_serial_e2e.
#include "platform/logcore/LogSecret.h"
#include "tests/transport/KxSerialTestKit.h"
#include "transport/KxDirectLog.h"
#include "transport/KxRegisterIds.h"
#include "transport/QtKxDirectStack.h"

#include <QtTest/QtTest>

using KxIf::Message;

namespace {

// Reaches the driver's line operations the way the stack does.
class Driver : public QtKxDirectStack
{
public:
    using QtKxDirectStack::QtKxDirectStack;
    using QtKxDirectStack::txData;
};

} // namespace

class TestQtKxDirectStack : public QObject
{
    Q_OBJECT

private slots:
    void interfaceName_data();
    void interfaceName();
    void supportedRates();
    void portThatCannotOpen();
    void trafficLogRedacted_data();
    void trafficLogRedacted();
};

void TestQtKxDirectStack::interfaceName_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << "ttyUSB0" << QByteArray("kxdirect_ttyUSB0");
    QTest::newRow("path") << "/dev/ttyACM1" << QByteArray("kxdirect__dev_ttyACM1");
    QTest::newRow("pty") << "pts/3" << QByteArray("kxdirect_pts_3");
}

void TestQtKxDirectStack::interfaceName()
{
    QFETCH(QString, port);
    QFETCH(QByteArray, name);
    Driver driver(port, 4);
    QCOMPARE(driver.interfaceName(), name);
    kxtest::Recorder recorder;
    driver.setSubscriber(&recorder);
    QVERIFY(driver.publishRequest(Message{0, 4, 0, 0x010C}));
    QCOMPARE(recorder.last(0x010C, 0)->data, name);
}

void TestQtKxDirectStack::supportedRates()
{
    Driver driver(QStringLiteral("ttyUSB0"), 4);
    for (const unsigned rate : {19200u, 38400u, 57600u, 115200u, 230400u, 460800u, 0xFFFFFFFFu})
        QVERIFY2(driver.baudRateSupported(rate), qPrintable(QString::number(rate)));
    for (const unsigned rate : {0u, 9600u, 4800u, 921600u, 115201u})
        QVERIFY2(!driver.baudRateSupported(rate), qPrintable(QString::number(rate)));
    // The stack's marker for the default rate is a rate the port takes.
    QVERIFY(driver.setBaudRate(0xFFFFFFFF));
}

void TestQtKxDirectStack::portThatCannotOpen()
{
    Driver driver(QStringLiteral("/nonexistent/ttyNONE"), 4);
    kxtest::Recorder recorder;
    driver.setSubscriber(&recorder);
    driver.setCtrlSubscriber(&recorder);
    driver.start();

    QVERIFY(!driver.publishRequest(Message{0, 4, 1, 0x0100}));
    QVERIFY(driver.publishRequest(Message{0, 4, 0, 0x0100}));
    QCOMPARE(recorder.last(0x0100, 0)->data, QByteArray::fromHex("00FEFE00"));
    // A write that cannot reach the line says so instead of claiming success.
    const quint8 ping[] = {':', '1', '5', '4', '\n'};
    QVERIFY(!driver.txData(ping, sizeof ping, 0));
    QTest::qWait(250); // no tick runs on a port that failed to open
    QVERIFY(recorder.ctrls.empty());
}

void TestQtKxDirectStack::trafficLogRedacted_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("tunnel");
    QTest::addColumn<QString>("logged");

    // 0xEC50 stands for a PIN register that its owner marks secret.
    QTest::newRow("plain frame") << kxtest::registerFrame('8', 0xEDF0, 0, "\x12\x34") << false
                                 << QStringLiteral(":8F0ED0012342A\\n");
    QTest::newRow("secret register frame") << kxtest::registerFrame('8', 0xEC50, 0, "1234") << false
                                           << QStringLiteral(":850EC00<redacted:11 bytes>");
    QTest::newRow("secret answer in lower case")
        << kxtest::registerFrame('7', 0xEC50, 0, "1234").toLower() << false
        << QStringLiteral(":750ec00<redacted:11 bytes>");
    QTest::newRow("tunnel traffic")
        << QByteArray(":154\n") << true << QStringLiteral("<redacted:5 bytes>");
    QTest::newRow("text line") << QByteArray("V\t12800\r") << false
                               << QStringLiteral("V\\t12800\\r");
}

void TestQtKxDirectStack::trafficLogRedacted()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, tunnel);
    QFETCH(QString, logged);
    Driver driver(QStringLiteral("ttyUSB0"), 4); // marks the tunnel register
    kxlog::markSecretRegister(0xEC50);
    QVERIFY(kxlog::isSecretRegister(KxReg::Tunnel));
    QCOMPARE(KxDirectLog::forLog(line, tunnel), logged);
}

QTEST_GUILESS_MAIN(TestQtKxDirectStack)
#include "tst_qtkxdirectstack.moc"
