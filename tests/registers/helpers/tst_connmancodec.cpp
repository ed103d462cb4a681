// The gateway network-settings codec: decoders over hand-built CBOR
// payloads (so the tests do not lean on the encoder they also check),
// encoders byte by byte, and payloads that are cut short or malformed.

#include "registers/helpers/ConnManCodec.h"

#include <QtTest/QTest>

namespace {

// A minimal CBOR writer for the fixtures: heads up to 16-bit arguments.
QByteArray head(int major, quint64 argument)
{
    QByteArray out;
    const char m = char(major << 5);
    if (argument < 24) {
        out.append(char(m | char(argument)));
    } else if (argument < 256) {
        out.append(char(m | 24));
        out.append(char(argument));
    } else {
        out.append(char(m | 25));
        out.append(char(argument >> 8));
        out.append(char(argument & 0xFF));
    }
    return out;
}
QByteArray uint_(quint64 n)
{
    return head(0, n);
}
QByteArray bytes(const QByteArray& b)
{
    return head(2, quint64(b.size())) + b;
}
QByteArray text(const QByteArray& t)
{
    return head(3, quint64(t.size())) + t;
}
QByteArray array(const QList<QByteArray>& items)
{
    QByteArray out = head(4, quint64(items.size()));
    for (const QByteArray& item : items)
        out += item;
    return out;
}
QByteArray map(const QList<QPair<QByteArray, QByteArray>>& pairs)
{
    QByteArray out = head(5, quint64(pairs.size()));
    for (const auto& pair : pairs)
        out += pair.first + pair.second;
    return out;
}

QList<QVariant> decode(const KxregDecoder& decoder, const QByteArray& payload)
{
    return decoder(reinterpret_cast<const uchar*>(payload.constData()), ushort(payload.size()));
}

const QByteArray kInterface = "0123456789ab";
// "Alpha" in hexadecimal: the five UTF-8 bytes of the network name.
const QByteArray kAlphaId = "wifi_" + kInterface + "_416c706861_managed_psk";

QByteArray wifiEntry(const QByteArray& id, const QByteArray& state, quint64 strength,
                     quint64 favourite)
{
    return array({bytes(id), text(state), uint_(strength), uint_(favourite)});
}

QVariantMap serviceMap(const QByteArray& id, const QString& name, bool security,
                       const QString& state, qint64 strength, bool favourite)
{
    return {{QStringLiteral("networkHandle"), id},     {QStringLiteral("apName"), name},
            {QStringLiteral("hasSecurity"), security}, {QStringLiteral("state"), state},
            {QStringLiteral("strength"), strength},    {QStringLiteral("favorite"), favourite}};
}

} // namespace

class TestConnManCodec : public QObject
{
    Q_OBJECT

private slots:
    void tables();
    void serviceIdHelpers_data();
    void serviceIdHelpers();
    void wifiServices_data();
    void wifiServices();
    void versionAndPassThrough();
    void servicePropertiesAndEthernet_data();
    void servicePropertiesAndEthernet();
    void encoders_data();
    void encoders();
    void setPropertyRoundTrip();
    void malformedPayloads_data();
    void malformedPayloads();
};

void TestConnManCodec::tables()
{
    const auto decoders = ConnMan::Deserialization::CreateDeserializationMap();
    QList<ushort> ids = decoders.keys();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<ushort>{0xE3D0, 0xE3D1, 0xE3D2, 0xE3D3, 0xE3D8, 0xE3DA, 0xE3E0}));
    for (const ushort id : std::as_const(ids))
        QVERIFY(bool(decoders.value(id)));

    const auto encoders = ConnMan::Serialization::CreateSerializationMap();
    ids = encoders.keys();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<ushort>{0xE3D9, 0xE3DB, 0xE3DD}));

    // Each entry is the function of its register.
    QCOMPARE(encoders.value(0xE3DD)({true}), QByteArray("\x01", 1));
    QCOMPARE(decode(decoders.value(0xE3D1), "scan failed"), QList<QVariant>{"scan failed"});
    QCOMPARE(decode(decoders.value(0xE3D0), array({})), QList<QVariant>{"error"});
    QCOMPARE(decode(decoders.value(0xE3D3), map({})), QList<QVariant>{"error"});
    QVERIFY(decode(decoders.value(0xE3D8), map({})).isEmpty());
    QVERIFY(decode(decoders.value(0xE3E0), map({})).isEmpty());
    QCOMPARE(decode(decoders.value(0xE3D2), uint_(3)), QList<QVariant>{qint64(3)});
    QCOMPARE(decode(decoders.value(0xE3DA), uint_(4)), QList<QVariant>{qint64(4)});
}

void TestConnManCodec::serviceIdHelpers_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<QByteArray>("hexSsid");
    QTest::addColumn<QString>("apName");
    QTest::addColumn<bool>("security");

    QTest::newRow("managed psk") << kAlphaId << true << QByteArray("416c706861") << "Alpha" << true;
    QTest::newRow("open") << "wifi_" + kInterface + "_416c706861_managed_none" << true
                          << QByteArray("416c706861") << "Alpha" << false;
    QTest::newRow("hidden") << "wifi_" + kInterface + "_hidden_managed_psk" << true
                            << QByteArray("hidden") << "" << true;
    QTest::newRow("utf-8 name") << "wifi_" + kInterface + "_c3a9_managed_psk" << true
                                << QByteArray("c3a9") << QString(QChar(0xE9)) << true;
    QTest::newRow("ssid to the end")
        << "wifi_" + kInterface + "_4142" << true << QByteArray("4142") << "AB" << true;
    QTest::newRow("non-hex characters skipped")
        << "wifi_" + kInterface + "_41zz42_x" << true << QByteArray("41zz42") << "AB" << true;
    QTest::newRow("18 bytes") << "wifi_" + kInterface + "_" << true << QByteArray() << "" << true;
    QTest::newRow("17 bytes") << "wifi_" + kInterface << false << QByteArray() << "" << true;
    QTest::newRow("no underscore at 17")
        << "wifi_" + kInterface + "x_4142" << false << QByteArray() << "" << true;
}

void TestConnManCodec::serviceIdHelpers()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, wifi);
    QFETCH(QByteArray, hexSsid);
    QFETCH(QString, apName);
    QFETCH(bool, security);
    QCOMPARE(ConnMan::isWifi(id), wifi);
    QCOMPARE(ConnMan::getHexSSID(id), hexSsid);
    QCOMPARE(ConnMan::getAPName(id), apName);
    QCOMPARE(ConnMan::hasSecurity(id), security);
}

void TestConnManCodec::wifiServices_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("services");

    const QByteArray hidden = "wifi_" + kInterface + "_hidden_managed_none";
    const QByteArray exact18 = "wifi_" + kInterface + "_";
    QTest::newRow("wifi entry and a wired one")
        << array({wifiEntry(kAlphaId, "online", 70, 1),
                  wifiEntry("ethernet_0123456789ab_cable", "ready", 100, 1)})
        << QVariantList{serviceMap(kAlphaId, "Alpha", true, "online", 70, true)};
    QTest::newRow("hidden, open, favourite 2")
        << array({wifiEntry(hidden, "idle", 40, 2)})
        << QVariantList{serviceMap(hidden, "", false, "idle", 40, false)};
    QTest::newRow("shortest wifi id and a 17-byte id")
        << array({wifiEntry(exact18, "idle", 1, 0), wifiEntry("wifi_" + kInterface, "idle", 1, 0)})
        << QVariantList{serviceMap(exact18, "", true, "idle", 1, false)};
    QTest::newRow("text-string id, negative strength")
        << array({array({text(kAlphaId), text("ready"), head(1, 9), uint_(1)})})
        << QVariantList{serviceMap(kAlphaId, "Alpha", true, "ready", -10, true)};
    QTest::newRow("order kept") << array({wifiEntry(hidden, "a", 1, 0),
                                          wifiEntry(kAlphaId, "b", 2, 0)})
                                << QVariantList{serviceMap(hidden, "", false, "a", 1, false),
                                                serviceMap(kAlphaId, "Alpha", true, "b", 2, false)};
    // Entries that are not arrays of four are skipped, not read past.
    QTest::newRow("short and odd entries skipped")
        << array({array({bytes(kAlphaId), text("online"), uint_(70)}), bytes(kAlphaId), uint_(5),
                  wifiEntry(kAlphaId, "online", 70, 1)})
        << QVariantList{serviceMap(kAlphaId, "Alpha", true, "online", 70, true)};
    QTest::newRow("no wifi entries")
        << array({wifiEntry("ethernet_x", "ready", 1, 1)}) << QVariantList{};
    QTest::newRow("empty array") << array({}) << QVariantList{};
}

void TestConnManCodec::wifiServices()
{
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, services);
    const QList<QVariant> result =
        decode(ConnMan::Deserialization::getServicesWithDetails, payload);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().toList(), services);
    // The handle goes back to the gateway as received: keep it bytes.
    for (const QVariant& service : result.first().toList())
        QCOMPARE(service.toMap().value(QStringLiteral("networkHandle")).typeId(),
                 QMetaType::QByteArray);
}

void TestConnManCodec::versionAndPassThrough()
{
    using namespace ConnMan::Deserialization;
    const QByteArray version = map({{text("server"), text("1.2.3")}, {text("api"), text("4")}});
    QCOMPARE(decode(networkVersion, version),
             (QList<QVariant>{QVariantMap{{QStringLiteral("server"), QStringLiteral("1.2.3")},
                                          {QStringLiteral("api"), QStringLiteral("4")}}}));
    QCOMPARE(decode(networkVersion, array({text("1.2.3")})), QList<QVariant>{"error"});

    // The scan state as the gateway sends it, bytes after the item ignored.
    QCOMPARE(decode(toQvariant, array({text("scanning")}) + "junk"),
             (QList<QVariant>{QVariant(QVariantList{QStringLiteral("scanning")})}));
    QCOMPARE(decode(toQvariant, array({text("idle"), text("no adapter")})),
             (QList<QVariant>{
                 QVariant(QVariantList{QStringLiteral("idle"), QStringLiteral("no adapter")})}));
    QCOMPARE(decode(toQvariant, map({{text("Passphrase"), text("mandatory")}})),
             (QList<QVariant>{
                 QVariantMap{{QStringLiteral("Passphrase"), QStringLiteral("mandatory")}}}));

    QCOMPARE(decode(triggerScanError, QByteArray("Operation failed")),
             QList<QVariant>{"Operation failed"});
    QCOMPARE(triggerScanError(nullptr, 0), QList<QVariant>{QString()});
    QCOMPARE(decode(triggerScanError, QByteArray("\xc3\xa9")),
             QList<QVariant>{QString(QChar(0xE9))});
}

void TestConnManCodec::servicePropertiesAndEthernet_data()
{
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<QVariant>>("result");

    const QByteArray id = "ethernet_0123456789ab_cable";
    QTest::newRow("properties")
        << false << array({bytes(kAlphaId), map({{text("State"), text("online")}})})
        << QList<QVariant>{
               QVariantMap{{QStringLiteral("networkHandle"), kAlphaId},
                           {QStringLiteral("properties"),
                            QVariantMap{{QStringLiteral("State"), QStringLiteral("online")}}}}};
    QTest::newRow("properties, one element")
        << false << array({bytes(kAlphaId)}) << QList<QVariant>{};
    QTest::newRow("properties, not an array") << false << map({}) << QList<QVariant>{};
    QTest::newRow("ethernet ready")
        << true << array({bytes(id), text("ready")})
        << QList<QVariant>{QVariantMap{{QStringLiteral("networkHandle"), id},
                                       {QStringLiteral("state"), QStringLiteral("ready")}}};
    QTest::newRow("ethernet, not an array") << true << text("ready") << QList<QVariant>{};
    QTest::newRow("ethernet, one element") << true << array({bytes(id)}) << QList<QVariant>{};
}

void TestConnManCodec::servicePropertiesAndEthernet()
{
    QFETCH(bool, ethernet);
    QFETCH(QByteArray, payload);
    QFETCH(QList<QVariant>, result);
    const KxregDecoder decoder = ethernet
                                     ? KxregDecoder(ConnMan::Deserialization::getEthernetService)
                                     : KxregDecoder(ConnMan::Deserialization::getServiceProperties);
    QCOMPARE(decode(decoder, payload), result);
}

void TestConnManCodec::encoders_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<QList<QVariant>>("values");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("access point on") << 0xE3DD << QList<QVariant>{true} << QByteArray("\x01", 1);
    QTest::newRow("access point off") << 0xE3DD << QList<QVariant>{false} << QByteArray("\x00", 1);
    QTest::newRow("access point from number")
        << 0xE3DD << QList<QVariant>{2} << QByteArray("\x01", 1);
    QTest::newRow("access point, no value") << 0xE3DD << QList<QVariant>{} << QByteArray("\x00", 1);

    QTest::newRow("agent response")
        << 0xE3DB << QList<QVariant>{QVariant(QVariantList{"Passphrase", "abc"})}
        << QByteArray("\xA1\x6APassphrase\x63"
                      "abc");
    QTest::newRow("agent response, empty list")
        << 0xE3DB << QList<QVariant>{QVariant(QVariantList{})} << QByteArray("\xA1\x60\x60");

    const QByteArray id = kAlphaId;
    QTest::newRow("set property true")
        << 0xE3D9 << QList<QVariant>{QVariant(QVariantList{id, "AutoConnect", true})}
        << QByteArray("\x83") + text(id) + text("AutoConnect") + "\xF5";
    QTest::newRow("set property map")
        << 0xE3D9
        << QList<QVariant>{QVariant(QVariantList{QString::fromLatin1(id), "IPv4.Configuration",
                                                 QVariantMap{{"Method", "dhcp"}}})}
        << QByteArray("\x83") + text(id) + text("IPv4.Configuration") +
               map({{text("Method"), text("dhcp")}});
    QTest::newRow("set property text list")
        << 0xE3D9
        << QList<QVariant>{QVariant(
               QVariantList{id, "Nameservers.Configuration", QStringList{"1.1.1.1", "9.9.9.9"}})}
        << QByteArray("\x83") + text(id) + text("Nameservers.Configuration") +
               array({text("1.1.1.1"), text("9.9.9.9")});
    QTest::newRow("set property, negative number")
        << 0xE3D9 << QList<QVariant>{QVariant(QVariantList{id, "Prio", -500})}
        << QByteArray("\x83") + text(id) + text("Prio") + QByteArray("\x39\x01\xF3");
    QTest::newRow("set property, missing entries")
        << 0xE3D9 << QList<QVariant>{QVariant(QVariantList{id})}
        << QByteArray("\x83") + text(id) + QByteArray("\x60\xF7");
    QTest::newRow("set property, nothing written")
        << 0xE3D9 << QList<QVariant>{} << QByteArray("\x83\x60\x60\xF7");
}

void TestConnManCodec::encoders()
{
    QFETCH(int, reg);
    QFETCH(QList<QVariant>, values);
    QFETCH(QByteArray, payload);
    const KxregEncoder encoder =
        ConnMan::Serialization::CreateSerializationMap().value(ushort(reg));
    QVERIFY(bool(encoder));
    QCOMPARE(encoder(values).toHex(' '), payload.toHex(' '));
}

void TestConnManCodec::setPropertyRoundTrip()
{
    // The page takes the handle of a listed service and writes a property
    // of it; the gateway must get back the id it sent.
    const QList<QVariant> listed = decode(ConnMan::Deserialization::getServicesWithDetails,
                                          array({wifiEntry(kAlphaId, "idle", 50, 0)}));
    const QVariant handle =
        listed.value(0).toList().value(0).toMap().value(QStringLiteral("networkHandle"));
    const QVariantMap ipv4{{QStringLiteral("Method"), QStringLiteral("manual")},
                           {QStringLiteral("Address"), QStringLiteral("192.168.1.20")}};
    // One value, the written list (braces alone would copy the inner list).
    const QByteArray written = ConnMan::Serialization::toSetPropertyArray(QList<QVariant>{
        QVariant(QVariantList{handle, QStringLiteral("IPv4.Configuration"), ipv4})});
    QCOMPARE(decode(ConnMan::Deserialization::toQvariant, written),
             (QList<QVariant>{QVariant(QVariantList{QString::fromLatin1(kAlphaId),
                                                    QStringLiteral("IPv4.Configuration"), ipv4})}));

    // The properties the gateway reports come back unchanged.
    const QByteArray reported =
        array({bytes(kAlphaId), map({{text("IPv4"), map({{text("Method"), text("manual")}})},
                                     {text("Strength"), uint_(61)}})});
    const QVariantMap properties = decode(ConnMan::Deserialization::getServiceProperties, reported)
                                       .value(0)
                                       .toMap()
                                       .value(QStringLiteral("properties"))
                                       .toMap();
    QCOMPARE(properties.value(QStringLiteral("Strength")), QVariant(qint64(61)));
    QCOMPARE(properties.value(QStringLiteral("IPv4")).toMap().value(QStringLiteral("Method")),
             QVariant(QStringLiteral("manual")));
}

void TestConnManCodec::malformedPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("break alone") << QByteArray("\xFF");
    QTest::newRow("array cut short") << QByteArray("\x84\x41");
    QTest::newRow("entry cut short") << array({wifiEntry(kAlphaId, "online", 70, 1)}).left(30);
    QTest::newRow("length beyond the data") << QByteArray("\x9B\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    QTest::newRow("string beyond the data") << QByteArray("\x5A\x7F\xFF\xFF\xFF\x01");
    QTest::newRow("map cut short") << QByteArray("\xA3\x61x");
    QTest::newRow("endless indefinite array") << QByteArray("\x9F\x01\x02");
    QTest::newRow("mixed chunks") << QByteArray("\x5F\x41\x01\x61\x61\xFF");
    QTest::newRow("deep nesting") << QByteArray(5000, '\x81');
    QTest::newRow("tagged array") << QByteArray("\xC1\x82\x41x\x61y");
    QTest::newRow("half float") << QByteArray("\xF9\x3C");
}

void TestConnManCodec::malformedPayloads()
{
    QFETCH(QByteArray, payload);
    const auto decoders = ConnMan::Deserialization::CreateDeserializationMap();
    for (auto it = decoders.cbegin(); it != decoders.cend(); ++it) {
        const QList<QVariant> values = decode(it.value(), payload);
        // One value of the register's single item, or none.
        QVERIFY2(values.size() <= 1, qPrintable(QString::number(it.key(), 16)));
    }
    // Shapes that the decoders promise whatever the bytes.
    using namespace ConnMan::Deserialization;
    const QList<QVariant> services = decode(getServicesWithDetails, payload);
    QCOMPARE(services.size(), 1);
    QVERIFY(services.first() == QVariant(QStringLiteral("error")) ||
            services.first().typeId() == QMetaType::QVariantList);
    const QList<QVariant> version = decode(networkVersion, payload);
    QCOMPARE(version.size(), 1);
    QVERIFY(version.first() == QVariant(QStringLiteral("error")) ||
            version.first().typeId() == QMetaType::QVariantMap);
}

QTEST_GUILESS_MAIN(TestConnManCodec)
#include "tst_connmancodec.moc"
