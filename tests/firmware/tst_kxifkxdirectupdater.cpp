// The serial updater's decisions between a scripted hub and a recording item
// service: which devices it follows, when it offers a .dup file and how it
// answers register 0x0018; plus the texts of its result codes and the
// progress bar it makes of the engine's reports.
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/updaters/DupUpdaterError.h"
#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "tests/firmware/GrownFile.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace R = UpdateRegister;
using KxIf::CtrlMessage;

// QTest keeps the cells of a data row as QVariant, so the enum must be known to the meta-type
// system before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(kxdirect::UpdateState)

namespace {

constexpr quint8 Interface = 4;
constexpr quint16 Device = 1;

// Low byte first: le(0x163 << 8, 4) gives 00 63 01 00 and le(1, 2) gives 01 00. Higher bits that
// do not fit are dropped. At most 8 bytes may be asked for, since shifting a quint64 by 64 is
// undefined.
QByteArray le(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

struct Passed
{
    quint16 deviceId;
    quint16 reg;
    QByteArray data;
};

class ItemServiceStandIn : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        // The payload is copied because announce sends temporaries that are gone once its call
        // returns. A message without data is kept as an empty array, whatever its length says.
        passed.append({m.deviceId, m.registerId,
                       QByteArray(reinterpret_cast<const char*>(m.data), m.data ? m.length : 0)});
    }
    // Payloads in order of arrival, for Device alone, so that anything passed on for device 0 does
    // not disturb the counts the tests compare.
    QList<QByteArray> of(quint16 reg) const
    {
        QList<QByteArray> out;
        for (const Passed& p : passed)
            if (p.deviceId == Device && p.reg == reg)
                out.append(p.data);
        return out;
    }
    QList<Passed> passed;
};

class HubStandIn : public KxIf::PublisherAbstract
{
public:
    bool publishRequest(const KxIf::Message& m) override
    {
        requests.append({m.deviceId, m.registerId, {}});
        return true;
    }
    // Refusing the write makes the two outcomes of a start distinguishable: false is this answer
    // handed back through the updater, true means the updater took the start itself.
    bool setRequest(const KxIf::Message& m) override
    {
        writes.append({m.deviceId, m.registerId, {}});
        return false;
    }
    int read(KxIf::Message&) override { return 0; }
    QList<Passed> requests;
    QList<Passed> writes;
};

// The charger's .dup file in a folder of its own, a finder over that folder
// and the updater between the stand-ins.
struct Offering
{
    // The finder has its folder and the updater both neighbours before a test calls announce, so
    // the identity messages already find a file to compare with and somewhere to report.
    Offering()
    {
        // A failed copy is only remembered here: QVERIFY would leave the constructor but not the
        // test, so the tests check the flag themselves.
        copied = QFile::copy(tcBuildFile(UPDATER_DUP_DIR "/content1-7.dup"), path);
        finder.setPathInfos({{dir.path(), false, false}});
        updater.setPublisher(&hub);
        updater.setSubscriber(&service);
    }

    // Declaration order matters: path is built from dir, and updater is constructed on finder. The
    // folder goes away with this object, so a test may change the copied file without touching the
    // one from the build.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("charger.dup"));
    bool copied = false;
    DupUpdateFinder finder;
    KxifKxdirectUpdater updater{finder, false};
    HubStandIn hub;
    ItemServiceStandIn service;
};

} // namespace

class TestKxifKxdirectUpdater : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void progressBar_data();
    void progressBar();
    void offers_data();
    void offers();
    void devicesOwnOfferWhileOffering_data();
    void devicesOwnOfferWhileOffering();
    void startWithoutInterfaceFails();
    void offeredFileGrownPastTheBoundIsNotRead();
    void notRestoredListKeepsWholeLabels_data();
    void notRestoredListKeepsWholeLabels();

private:
    // Interface 0 with the given CAPABILITIES3, device 1 with its identity.
    void announce(KxifKxdirectUpdater& updater, quint32 capabilities, quint16 productId,
                  quint32 version, bool withInterface = true);
};

// The text is "D", the code and a space, then the message. A code without a message of its own,
// such as 5, still shows its number.
void TestKxifKxdirectUpdater::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // 29 is 0x1D, the code acknowledged in offeredFileGrownPastTheBoundIsNotRead.
    QTest::newRow("corrupt file") << 29
                                  << "D29 Could not start updating, the firmware file is "
                                     "corrupt.";
    QTest::newRow("unknown code") << 5 << "D5 Unknown error occurred.";
    QTest::newRow("success") << 0 << "D0 No error";
    // 10 is 0x0A, the code acknowledged in startWithoutInterfaceFails.
    QTest::newRow("tunnel not opened")
        << 10
        << "D10 Error closing com port. Please check all the cable connections and try "
           "again.";
}

void TestKxifKxdirectUpdater::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(DupUpdaterError().description(code), text);
}

// Programming fills the bar from 10 to 90, which is 10 + 0.8 * value: 50 gives 10 + 40 = 50. A
// value of -1 gives the same 10 as 0. The other states have fixed places before and after that
// stretch, and a failure fills the bar.
void TestKxifKxdirectUpdater::progressBar_data()
{
    QTest::addColumn<kxdirect::UpdateState>("state");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("percent");

    QTest::newRow("locating") << kxdirect::LocatingDevice << -1 << 1;
    QTest::newRow("erasing") << kxdirect::ErasingDevice << -1 << 4;
    QTest::newRow("programming starts") << kxdirect::Programming << -1 << 10;
    QTest::newRow("programming 0") << kxdirect::Programming << 0 << 10;
    QTest::newRow("programming 50") << kxdirect::Programming << 50 << 50;
    QTest::newRow("programming 100") << kxdirect::Programming << 100 << 90;
    QTest::newRow("restoring baud rate") << kxdirect::RestoringBaudrate << -1 << 91;
    QTest::newRow("verifying") << kxdirect::VerifyingNewVersion << -1 << 93;
    QTest::newRow("failed") << kxdirect::UpdateFailed << -1 << 100;
    QTest::newRow("beyond the states") << kxdirect::UpdateState(11) << -1 << 100;
}

void TestKxifKxdirectUpdater::progressBar()
{
    QFETCH(kxdirect::UpdateState, state);
    QFETCH(int, value);
    QFETCH(int, percent);
    QCOMPARE(KxifKxdirectUpdater::progressPercent(state, value), percent);
}

// The interface and its capabilities go first, then the device, with its version last. No event
// loop runs in between, so an offer has to be made inside notify for the tests to count it right
// after this call.
void TestKxifKxdirectUpdater::announce(KxifKxdirectUpdater& updater, quint32 capabilities,
                                       quint16 productId, quint32 version, bool withInterface)
{
    auto ctrl = [&](quint16 device, CtrlMessage::Opcode op) {
        CtrlMessage m;
        m.interfaceId = Interface;
        m.deviceId = device;
        m.opcode = op;
        updater.notify(m);
    };
    // The message only points into payload, which lives until the call returns; whatever a
    // receiver wants to keep it has to copy.
    auto reg = [&](quint16 device, quint16 id, const QByteArray& payload) {
        KxIf::Message m;
        m.interfaceId = Interface;
        m.deviceId = device;
        m.registerId = id;
        m.data = reinterpret_cast<const quint8*>(payload.constData());
        m.length = quint16(payload.size());
        updater.notify(m);
    };
    if (withInterface) {
        ctrl(0, CtrlMessage::Added);
        ctrl(0, CtrlMessage::Connected);
        // What the serial transport's device 0 answers.
        reg(0, R::ProductId, QByteArray::fromHex("00fefe00"));
        // Bit 0 is what the rows of offers_data vary: 1 for an interface with tunnel support, 0
        // for one without.
        reg(0, KxReg::Capabilities3, le(capabilities, 4));
    }
    ctrl(Device, CtrlMessage::Added);
    ctrl(Device, CtrlMessage::Connected);
    // The product id sits low byte first between two fixed bytes: 0xA053 travels as 00 53 a0 fe.
    reg(Device, R::ProductId, QByteArray(1, '\0') + le(productId, 2) + char(0xFE));
    // The shift puts a zero byte in front of the three version bytes: 0x163 becomes 00 63 01 00,
    // and 0x010203 becomes 00 03 02 01.
    reg(Device, R::AppVersion, le(version << 8, 4));
}

// The first row is the one that gets an offer; each later row changes a single condition of it.
// The file in the folder holds version 0x164, so 0x163 is one step older.
void TestKxifKxdirectUpdater::offers_data()
{
    QTest::addColumn<quint32>("capabilities");
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<quint32>("version");
    QTest::addColumn<bool>("offered");

    QTest::newRow("older firmware behind a tunnel") << 1u << quint16(0xA053) << 0x163u << true;
    QTest::newRow("no tunnel support") << 0u << quint16(0xA053) << 0x163u << false;
    QTest::newRow("three-byte version") << 1u << quint16(0xA053) << 0x010203u << false;
    QTest::newRow("same version") << 1u << quint16(0xA053) << 0x164u << false;
    QTest::newRow("another product") << 1u << quint16(0x0300) << 0x163u << false;
}

// Every device behind a serial interface answers 0x0018 with the updater's
// record; only one the finder has a newer file for is offered it.
void TestKxifKxdirectUpdater::offers()
{
    QFETCH(quint32, capabilities);
    QFETCH(quint16, productId);
    QFETCH(quint32, version);
    QFETCH(bool, offered);

    Offering offering;
    QVERIFY(offering.copied);
    KxifKxdirectUpdater& updater = offering.updater;
    HubStandIn& hub = offering.hub;
    ItemServiceStandIn& service = offering.service;
    announce(updater, capabilities, productId, version);

    // An offer is reported unasked, exactly once. Without one the updater stays silent until it is
    // asked below.
    QCOMPARE(service.of(R::UpdateAvailable).size(), offered ? 1 : 0);
    KxIf::Message request;
    request.interfaceId = Interface;
    request.deviceId = Device;
    request.registerId = R::UpdateAvailable;
    QVERIFY(updater.publishRequest(request));
    // The answer must have arrived by now: in the rows without an offer the list was empty before
    // the request, and last() may not be called on an empty list.
    const QByteArray record = service.of(R::UpdateAvailable).last();
    QCOMPARE(record.size(), 10);
    // Bit 0 of the first byte says whether there is an offer. The running version follows at bytes
    // 2 to 5 and the offered one at 6 to 9, both in the form announce uses.
    QCOMPARE(quint8(record[0]) & 0x01, offered ? 1 : 0);
    // The running version is reported even when nothing is offered.
    QCOMPARE(record.mid(2, 4), le(version << 8, 4));
    if (offered)
        QCOMPARE(record.mid(6, 4), le(0x164 << 8, 4));

    // A start goes to the device unless there is something to update with.
    KxIf::Message start = request;
    start.registerId = R::UpdateStart;
    // Counted first because following a device may already have caused writes of its own; the
    // start has to add exactly one.
    const int writes = int(hub.writes.size());
    if (!offered) {
        QVERIFY(!updater.setRequest(start));
        QCOMPARE(hub.writes.size(), writes + 1);
        QCOMPARE(hub.writes.last().reg, R::UpdateStart);
    }
}

// The file's version 0x164 is the limit, and a tie goes to the file: only a device offer strictly
// above it is passed on.
void TestKxifKxdirectUpdater::devicesOwnOfferWhileOffering_data()
{
    QTest::addColumn<quint32>("deviceOffers");
    QTest::addColumn<bool>("passed");

    QTest::newRow("older than the file") << 0x163u << false;
    QTest::newRow("as new as the file") << 0x164u << false;
    QTest::newRow("newer than the file") << 0x165u << true;
}

void TestKxifKxdirectUpdater::devicesOwnOfferWhileOffering()
{
    QFETCH(quint32, deviceOffers);
    QFETCH(bool, passed);

    Offering offering;
    QVERIFY(offering.copied);
    KxifKxdirectUpdater& updater = offering.updater;
    ItemServiceStandIn& service = offering.service;
    announce(updater, 1, 0xA053, 0x163);
    // This one record is the updater's own offer, the base for the count after the device has
    // reported.
    QCOMPARE(service.of(R::UpdateAvailable).size(), 1);

    // The same ten-byte layout the updater uses: 2 + 4 + 4. For 0x165 it reads 01 00, 00 63 01 00,
    // 00 65 01 00.
    const QByteArray own = le(1, 2) + le(0x163 << 8, 4) + le(deviceOffers << 8, 4);
    KxIf::Message m;
    m.interfaceId = Interface;
    m.deviceId = Device;
    m.registerId = R::UpdateAvailable;
    m.data = reinterpret_cast<const quint8*>(own.constData());
    m.length = 10;
    updater.notify(m);
    // A report that is held back leaves the count at 1; one that is passed on must arrive
    // unchanged as the second.
    QCOMPARE(service.of(R::UpdateAvailable).size(), passed ? 2 : 1);
    if (passed)
        QCOMPARE(service.of(R::UpdateAvailable).last(), own);

    // A newer report ended the updater's offer: a start goes to the device.
    KxIf::Message start = m;
    start.registerId = R::UpdateStart;
    // The copy of m still points at the ten bytes of the device's record, which do not belong to a
    // start.
    start.data = nullptr;
    start.length = 0;
    if (passed)
        QVERIFY(!updater.setRequest(start));
}

// A device whose interface the hub never announced has no tunnel to be
// updated through: the start is acknowledged as failed at once.
void TestKxifKxdirectUpdater::startWithoutInterfaceFails()
{
    // This finder has no folder to search, so the content can come only from setUpdateContent
    // below.
    DupUpdateFinder finder;
    KxifKxdirectUpdater updater(finder, false);
    HubStandIn hub;
    ItemServiceStandIn service;
    updater.setPublisher(&hub);
    updater.setSubscriber(&service);
    // With the last argument false the capabilities are never sent, so the 1 has no effect.
    announce(updater, 1, 0xA053, 0x163, false);
    updater.setUpdateContent({Interface, Device}, QByteArray("<zcm/>"));
    KxIf::Message start;
    start.interfaceId = Interface;
    start.deviceId = Device;
    start.registerId = R::UpdateStart;
    // True although the update fails: the updater took the start, and the outcome travels in the
    // acknowledgement instead.
    QVERIFY(updater.setRequest(start));
    // Both values are low byte first: register 0x001A, then a result. 0xFFFF comes first for the
    // accepted start, then 0x800A, which carries code 10. They are compared without waiting, so
    // both must be sent inside setRequest.
    QCOMPARE(service.of(R::Ack),
             (QList<QByteArray>{QByteArray::fromHex("1a00ffff"), QByteArray::fromHex("1a000a80")}));
    QVERIFY(hub.writes.isEmpty());
    // The content was used up.
    QVERIFY(!updater.setRequest(start));
}

// The offered file was within the bound when the finder chose it and has
// grown past it since: the start fails as a file that cannot be read,
// before the tunnel is opened, and the file is not read whole.
void TestKxifKxdirectUpdater::offeredFileGrownPastTheBoundIsNotRead()
{
    Offering offering;
    QVERIFY(offering.copied);
    KxifKxdirectUpdater& updater = offering.updater;
    HubStandIn& hub = offering.hub;
    ItemServiceStandIn& service = offering.service;
    announce(updater, 1, 0xA053, 0x163);
    QCOMPARE(service.of(R::UpdateAvailable).size(), 1);

    // One byte over the bound is enough. It has to happen after the offer was made, or the finder
    // would see the large file when choosing.
    QVERIFY(grownfile::grow(offering.path, DupUpdateFinder::MaxFileBytes + 1));
    // Taken after growing the file, so that memory used for growing does not count. The limit of
    // 16 MiB further down leaves room for ordinary allocations and is still a quarter of the
    // file's size.
    const long peakBefore = grownfile::peakKiB();
    KxIf::Message start;
    start.interfaceId = Interface;
    start.deviceId = Device;
    start.registerId = R::UpdateStart;
    QVERIFY(updater.setRequest(start));
    // Here the second acknowledgement may come later, so the event loop is run for up to ten
    // seconds until it does.
    QTRY_COMPARE_WITH_TIMEOUT(service.of(R::Ack).size(), 2, 10000);
    // 0xFFFF for the accepted start, then 0x801D, which carries code 29, the corrupt firmware
    // file.
    QCOMPARE(service.of(R::Ack),
             (QList<QByteArray>{QByteArray::fromHex("1a00ffff"), QByteArray::fromHex("1a001d80")}));
    for (const Passed& write : hub.writes)
        QVERIFY(write.reg != KxReg::Tunnel);
    // Read whole, its 64 MiB would have been held at least once.
    QVERIFY2(grownfile::peakKiB() - peakBefore < 16 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg(grownfile::peakKiB() - peakBefore)));
}

// The budget counts UTF-8 bytes, not characters: the full list takes 5 + 1 + 4 + 1 + 12 = 23. With
// 22 the last label is dropped whole and counted as "+1", leaving 13 bytes. With 3 not even
// "float" fits, so all three become "+3".
void TestKxifKxdirectUpdater::notRestoredListKeepsWholeLabels_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QByteArray>("expected");

    const QStringList three{QStringLiteral("float"), QStringLiteral("tail"),
                            QStringLiteral("égalisation")};
    QTest::newRow("all fit") << three << 100 << QByteArray("float,tail,égalisation");
    QTest::newRow("exactly fits") << three << int(QByteArray("float,tail,égalisation").size())
                                  << QByteArray("float,tail,égalisation");
    // "égalisation" is 12 bytes: one byte short must not cut it in its first
    // character, nor anywhere else.
    QTest::newRow("one byte short") << three << int(QByteArray("float,tail,égalisation").size()) - 1
                                    << QByteArray("float,tail,+1");
    QTest::newRow("room for the count only") << three << 3 << QByteArray("+3");
    QTest::newRow("none") << QStringList() << 10 << QByteArray();
}

void TestKxifKxdirectUpdater::notRestoredListKeepsWholeLabels()
{
    QFETCH(QStringList, labels);
    QFETCH(int, budget);
    QFETCH(QByteArray, expected);

    const QByteArray list = KxifKxdirectUpdater::notRestoredList(labels, budget);
    QCOMPARE(list, expected);
    // A plus sign and one digit need two bytes, so that much is allowed even for a smaller budget.
    QVERIFY(list.size() <= qMax(budget, 2));
    // A character cut in half would decode to a replacement character and encode to different
    // bytes, so the round trip exposes it.
    QVERIFY(QString::fromUtf8(list).toUtf8() == list);
}

// No window system is needed, but the core application it creates supplies the event loop for the
// timed wait above.
QTEST_GUILESS_MAIN(TestKxifKxdirectUpdater)
#include "tst_kxifkxdirectupdater.moc"
