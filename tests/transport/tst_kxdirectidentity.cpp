// The device's identity on its own, fed the hex answers a device gives:
// the identity registers' values built from what was learned, and a device
// whose later reports disagree with what was learned counting as another.
#include "tests/transport/KxSerialTestKit.h"
#include "transport/KxDirectIdentity.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtTest/QtTest>

using KxIf::Message;
using kxtest::le;

namespace {

// Feeds decoded hex messages straight into a KxDirectIdentity, with no line and no stack, and
// checks what it then holds. Owner supplies the callbacks and packs the messages, and identify()
// plays one whole identification through it. After that, answers() reads registers back with
// value(), while laterReports() sends one more message and looks at the return value, the changed
// flag and the step. Both tests build a new Owner for each data row, so nothing carries over
// between rows.
constexpr quint16 Pid = 0xA053;

// The identity with its owner's side played as the stack plays it: every
// request goes out, and a changed device starts the identity over.
struct Owner
{
    // Both flags are only ever set, never cleared, and stand before identity so that they are
    // initialised when its constructor runs.
    bool identified = false;
    bool changed = false;
    KxDirectIdentity identity;

    // The callbacks from link() capture this, so an Owner has to stay where it was built: in a
    // copy they would still set the flags of the original.
    Owner() : identity(link()) {}

    KxDirectIdentity::Link link()
    {
        KxDirectIdentity::Link l;
        l.ping = [] {
            return true;
        };
        // Claims the request went out but ignores the register, so these tests don't check which
        // register is asked for when; identify() supplies the answers in a fixed order.
        l.get = [](quint16) {
            return true;
        };
        l.identified = [this] {
            identified = true;
        };
        // Runs while fromHex() is still at work, so the identity has to bear being reset from
        // inside its own call. The reset is what takes the step back to Silent, as laterReports()
        // expects.
        l.changed = [this] {
            changed = true;
            identity.reset();
        };
        return l;
    }

    // Returns what fromHex() returns: true when the message is to go on to a requester, false when
    // it was the identity's alone. The command is passed as its character, so '7' arrives as 0x37,
    // not as 7.
    bool hex(char command, quint16 reg, const QByteArray& data, quint8 flags = 0)
    {
        KxDirectHex::HexMessage m;
        m.command = quint8(command);
        m.registerId = reg;
        m.flags = flags;
        m.length = quint8(data.size());
        // Borrowed from the caller's array, so it holds only for the duration of this call.
        m.data = reinterpret_cast<const quint8*>(data.constData());
        return identity.fromHex(m);
    }

    // The hex identification of a charger in its application firmware.
    void identify(const QByteArray& serialAnswer)
    {
        identity.begin();
        hex('1', KxReg::ProductId, le(Pid, 2));
        // The ping answer carries 0x4163, yet the register reads 00 63 01 00 in answers_data():
        // the version bytes are 63 01, without the 0x4000 bit.
        hex('5', KxReg::AppVersion, le(0x4163, 2));
        // Four bytes, 20 01 00 and then FE. The last one matters: a later report that differs only
        // by FF there counts as a changed device.
        hex('7', KxReg::UdfVersion, le(0x000120, 3) + '\xFE');
        hex('7', KxReg::SerialNumber, serialAnswer);
        // The last answer of the sequence; with it the step becomes Done and identified is set,
        // even when the serial answer was empty.
        hex('7', KxReg::Capabilities2, le(0x0A0B0C01, 4));
    }
};

} // namespace

class TestKxDirectIdentity : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void laterReports_data();
    void laterReports();
};

void TestKxDirectIdentity::answers_data()
{
    QTest::addColumn<QByteArray>("serialAnswer");
    QTest::addColumn<quint16>("reg");
    // What value() returns: the number of bytes written, or -1 for a register the identity does
    // not answer.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");

    const QByteArray serial = "HQ1234ABCDE";
    const QByteArray uniqueId = QByteArray::fromHex("629d6539a735e600");
    const int ok = Message::Ok;
    const int none = Message::NotAvailable;
    QTest::newRow("product id") << serial << KxReg::ProductId << 4
                                << QByteArray::fromHex("0053A0FE") << ok;
    QTest::newRow("application version")
        << serial << KxReg::AppVersion << 4 << QByteArray::fromHex("00630100") << ok;
    QTest::newRow("update firmware version")
        << serial << KxReg::UdfVersion << 4 << QByteArray::fromHex("200100FE") << ok;
    QTest::newRow("capabilities") << serial << KxReg::Capabilities2 << 4
                                  << QByteArray::fromHex("010C0B0A") << ok;
    QTest::newRow("serial number") << serial << KxReg::SerialNumber << 11 << serial << ok;
    QTest::newRow("unique id") << serial << KxReg::UniqueId << 8 << uniqueId << ok;
    QTest::newRow("serial number in lower case")
        << QByteArray("hq1234abcde") << KxReg::SerialNumber << 11 << serial << ok;
    QTest::newRow("doubled serial number: the second counts")
        << QByteArray("AAAAAAAAAAA,HQ1234ABCDE") << KxReg::SerialNumber << 11 << serial << ok;
    // Cut at the dash to HQ12, then filled up on the left with seven zeros to the full 11
    // characters.
    QTest::newRow("serial number up to a separator")
        << QByteArray("HQ12-34") << KxReg::SerialNumber << 11 << QByteArray("0000000HQ12") << ok;
    QTest::newRow("serial number unknown")
        << QByteArray() << KxReg::SerialNumber << 0 << QByteArray() << none;
    // Unlike the unknown serial number, which gives no bytes, this one still gives its 8 bytes,
    // all zero, and only the result tells that they mean nothing.
    QTest::newRow("unique id unknown")
        << QByteArray() << KxReg::UniqueId << 8 << QByteArray(8, '\0') << none;
    QTest::newRow("no identity register") << serial << quint16(0xEDF0) << -1 << QByteArray() << ok;
}

void TestKxDirectIdentity::answers()
{
    QFETCH(QByteArray, serialAnswer);
    QFETCH(quint16, reg);
    QFETCH(int, length);
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);

    Owner owner;
    owner.identify(serialAnswer);
    QVERIFY(owner.identified);
    QCOMPARE(owner.identity.step(), int(KxDirectIdentity::Done));

    // Sized for the longest value, the 11 characters of the serial number; value() is not told the
    // size, so a longer register needs a larger buffer here.
    quint8 buffer[11] = {};
    qint32 actualResult = -100;
    QCOMPARE(owner.identity.value(reg, buffer, actualResult), length);
    // Has to come before the comparison: QByteArray takes a negative length as "up to the first
    // zero byte". The result column of such a row is therefore never checked.
    if (length < 0)
        return;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), length), bytes);
    QCOMPARE(actualResult, qint32(result));
}

void TestKxDirectIdentity::laterReports_data()
{
    QTest::addColumn<char>("command");
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("changed");
    // A set answer that is not the identity's alone goes on to its requester.
    QTest::addColumn<bool>("passedOn");

    const QByteArray caps = le(0x0A0B0C01, 4);
    QTest::newRow("same product id")
        << 'A' << KxReg::ProductId << QByteArray::fromHex("0053A0FE") << false << false;
    QTest::newRow("other product id")
        << 'A' << KxReg::ProductId << QByteArray::fromHex("0054A0FE") << true << false;
    QTest::newRow("same application version")
        << 'A' << KxReg::AppVersion << QByteArray::fromHex("00630100") << false << false;
    QTest::newRow("other application version")
        << 'A' << KxReg::AppVersion << QByteArray::fromHex("00640100") << true << false;
    QTest::newRow("now in update firmware")
        << 'A' << KxReg::UdfVersion << QByteArray::fromHex("200100FF") << true << false;
    QTest::newRow("other serial number")
        << 'A' << KxReg::SerialNumber << QByteArray("HQ1234ABCDF") << true << false;
    QTest::newRow("same capabilities") << 'A' << KxReg::Capabilities2 << caps << false << false;
    QTest::newRow("other capabilities")
        << 'A' << KxReg::Capabilities2 << le(0x0A0B0C05, 4) << true << false;
    // The same differing value as in the row above, but as the answer to a set: no change of
    // device, and the requester gets it.
    QTest::newRow("capabilities set by a requester")
        << '8' << KxReg::Capabilities2 << le(0x0A0B0C05, 4) << false << true;
    QTest::newRow("ping answered by the application")
        << '5' << KxReg::AppVersion << le(0x4163, 2) << false << false;
    // The number equals the update firmware version already learned, 0x0120; the device counts as
    // changed because of which firmware answered.
    QTest::newRow("ping answered by the update firmware")
        << '5' << KxReg::UdfVersion << le(0x0120, 2) << true << false;
    QTest::newRow("report of another register")
        << 'A' << quint16(0xEDF0) << le(5, 2) << false << true;
}

void TestKxDirectIdentity::laterReports()
{
    QFETCH(char, command);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, data);
    QFETCH(bool, changed);
    QFETCH(bool, passedOn);

    Owner owner;
    owner.identify("HQ1234ABCDE");
    QVERIFY(owner.identified);
    // The message is delivered inside this comparison, so the checks of changed and step have to
    // follow it.
    QCOMPARE(owner.hex(command, reg, data), passedOn);
    QCOMPARE(owner.changed, changed);
    QCOMPARE(owner.identity.step(),
             int(changed ? KxDirectIdentity::Silent : KxDirectIdentity::Done));
}

QTEST_GUILESS_MAIN(TestKxDirectIdentity)
#include "tst_kxdirectidentity.moc"
