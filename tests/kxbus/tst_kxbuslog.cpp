// The bus libraries' text buffer and line logger: growth by whole steps,
// texts that cannot grow turning invalid, the three levels and the line's
// shape, long lines written whole.
#include "kxbus_common/KxBusLog.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

QByteArrayList lines;
void capture(const char* line, std::size_t length)
{
    lines.append(QByteArray(line, qsizetype(length)));
}

} // namespace

class TestKxBusLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void growth_data();
    void growth();
    void cannotGrow();
    void newFormat();
    void levels_data();
    void levels();
    void longLine();
};

void TestKxBusLog::init()
{
    lines.clear();
    kxLogSink = capture;
}

void TestKxBusLog::cleanup()
{
    kxLogSink = nullptr;
    logLevel = 1;
}

void TestKxBusLog::growth_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("grown");
    QTest::newRow("1500 more") << 1024 << 1024 << 1500 << 2048;
    QTest::newRow("2047 more") << 1024 << 1024 << 2047 << 3072;
    QTest::newRow("exactly the room left") << 10 << 10 << 9 << 10;
    QTest::newRow("one past the room left") << 10 << 10 << 10 << 20;
}

void TestKxBusLog::growth()
{
    QFETCH(int, capacity);
    QFETCH(int, step);
    QFETCH(int, added);
    QFETCH(int, grown);
    KxStr str;
    kxStrInit(str, std::size_t(capacity), std::size_t(step));
    const QByteArray text(added, 'a');
    kxStrAddFormat(str, "%s", text.constData());
    QVERIFY(!str.invalid);
    QCOMPARE(int(str.capacity), grown);
    QCOMPARE(int(str.length), added);
    QCOMPARE(QByteArray(str.data), text);
    kxStrFree(str);
}

void TestKxBusLog::cannotGrow()
{
    KxStr str;
    kxStrInit(str, 8, 0);
    kxStrAddFormat(str, "%s", "1234567");
    QVERIFY(!str.invalid);
    kxStrAddFormat(str, "%d", 8);
    QVERIFY(str.invalid);
    QVERIFY(!str.data);
    QCOMPARE(int(str.length), 0);
    // Later operations leave it as it is.
    kxStrAddFormat(str, "%s", "more");
    kxStrFit(str, 1);
    QVERIFY(str.invalid && !str.data && str.capacity == 0);
}

void TestKxBusLog::newFormat()
{
    KxStr str;
    kxStrNewFormat(str, "Devices/%d", 3);
    QCOMPARE(QByteArray(str.data), QByteArray("Devices/3"));
    QCOMPARE(int(str.length), 9);
    QCOMPARE(int(str.capacity), 10);
    QCOMPARE(int(str.step), 100);
    kxStrFree(str);
}

void TestKxBusLog::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArrayList>("written");
    QTest::newRow("silent") << 0 << QByteArrayList{};
    QTest::newRow("errors") << 1 << QByteArrayList{"ERR"};
    QTest::newRow("warnings") << 2 << QByteArrayList{"ERR", "WRN"};
    QTest::newRow("everything") << 3 << QByteArrayList{"ERR", "WRN", "INF"};
}

void TestKxBusLog::levels()
{
    QFETCH(int, level);
    QFETCH(QByteArrayList, written);
    logLevel = static_cast<unsigned char>(level);
    logE("vffFile", "File open %s", "failed");
    logW("jd2", "lost incoming byte %02X", 0xA9);
    logI("jd2fh", "rx msg queued");
    QCOMPARE(lines.size(), written.size());
    const QRegularExpression shape(
        QStringLiteral("^\\d{3}\\.\\d{3} (ERR|WRN|INF)\\.[A-Za-z0-9_]+: .+\\n$"));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(shape.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i).constData());
        QCOMPARE(lines.at(i).mid(8, 3), written.at(i));
    }
    if (level >= 1)
        QVERIFY(lines.at(0).endsWith(" ERR.vffFile: File open failed\n"));
    if (level >= 2)
        QVERIFY(lines.at(1).endsWith(" WRN.jd2: lost incoming byte A9\n"));
}

void TestKxBusLog::longLine()
{
    const QByteArray text(3000, 'x');
    logE("m", "%s", text.constData());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.at(0).endsWith(text + '\n'));
}

QTEST_GUILESS_MAIN(TestKxBusLog)
#include "tst_kxbuslog.moc"
