#include "tests/registers/families/FamilyTestSupport.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace FamilyTest;

namespace {

QByteArray cbor(const QCborValue& value)
{
    return value.toCbor();
}

// "wifi_", the adapter address, "_", the name part, then the further parts.
QString wifiId(const char* name, const char* rest)
{
    return QStringLiteral("wifi_0123456789ab_%1_%2").arg(QLatin1String(name), QLatin1String(rest));
}

QVariantMap wifiService(const QString& id, const QString& apName, bool security,
                        const QString& state, qint64 strength, bool favorite)
{
    return {{"networkHandle", id.toUtf8()}, {"apName", apName},
            {"hasSecurity", security},      {"state", state},
            {"strength", strength},         {"favorite", favorite}};
}

} // namespace

class tst_KxregNetworkTranslators : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
};

void tst_KxregNetworkTranslators::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QString>("warning");

    const QString error = QStringLiteral("error");

    QTest::newRow("version") << "orlin_network_version"
                             << cbor(QCborMap{{"server", "2.1"}, {"api", "3"}})
                             << QVariantList{QVariantMap{{"server", "2.1"}, {"api", "3"}}}
                             << QString();
    QTest::newRow("version not a map")
        << "orlin_network_version" << cbor(QCborArray{1}) << QVariantList{error}
        << "^\\[TRNSFN\\] network version is not a map 4$";
    QTest::newRow("version empty payload")
        << "orlin_network_version" << QByteArray() << QVariantList{error}
        << "^\\[TRNSFN\\] network version is not a map";

    const QString secured = wifiId("4d794e6574", "managed_psk");
    const QString open = wifiId("hidden", "managed_none");
    QTest::newRow("wifi services")
        << "orlin_network_wifi_services"
        << cbor(QCborArray{QCborArray{secured, "online", 70, 1}, QCborArray{open, "idle", -5, 0},
                           QCborArray{"ethernet_0123456789ab_cable", "ready", 100, 1}, 17})
        << QVariantList{QVariant(
               QVariantList{wifiService(secured, "MyNet", true, "online", 70, true),
                            wifiService(open, "", false, "idle", -5, false)})}
        << QString();
    QTest::newRow("wifi service tagged, state as bytes")
        << "orlin_network_wifi_services"
        << cbor(
               QCborArray{QCborValue(QCborTag(0), QCborArray{secured, QByteArray("ready"), 30, 2})})
        << QVariantList{QVariant(
               QVariantList{wifiService(secured, "MyNet", true, "ready", 30, false)})}
        << QString();
    QTest::newRow("wifi service of one item")
        << "orlin_network_wifi_services" << cbor(QCborArray{QCborValue(QCborArray{secured})})
        << QVariantList{QVariant(QVariantList{wifiService(secured, "MyNet", true, "", 0, false)})}
        << QString();
    // Byte 17 must separate the adapter address from the name.
    QTest::newRow("wifi identifier of the wrong form")
        << "orlin_network_wifi_services"
        << cbor(QCborArray{QCborArray{"wifi_0123456789a_4d79_psk", "online", 1, 1},
                           QCborArray{"wifi_0123456789ab", "x", 1, 1}})
        << QVariantList{QVariant(QVariantList{})} << QString();
    QTest::newRow("wifi services empty") << "orlin_network_wifi_services" << cbor(QCborArray{})
                                         << QVariantList{QVariant(QVariantList{})} << QString();
    QTest::newRow("wifi services not an array")
        << "orlin_network_wifi_services" << cbor(QCborMap{}) << QVariantList{error}
        << "^\\[TRNSFN\\] service handles is not an array 5$";
    QTest::newRow("wifi services empty payload")
        << "orlin_network_wifi_services" << QByteArray() << QVariantList{error}
        << "^\\[TRNSFN\\] service handles is not an array";

    QTest::newRow("ethernet service")
        << "orlin_network_ethernet_service"
        << cbor(QCborArray{"ethernet_0123456789ab_cable", "online"})
        << QVariantList{QVariantMap{{"networkHandle", QByteArray("ethernet_0123456789ab_cable")},
                                    {"state", "online"}}}
        << QString();
    QTest::newRow("ethernet service of one item")
        << "orlin_network_ethernet_service" << cbor(QCborArray{"ethernet_0123456789ab_cable"})
        << QVariantList{QVariantMap{{"networkHandle", QByteArray("ethernet_0123456789ab_cable")},
                                    {"state", QString()}}}
        << "^\\[TRNSFN\\] ethernet service array length < 2 1$";
    QTest::newRow("ethernet service not an array")
        << "orlin_network_ethernet_service" << cbor(QCborValue("online")) << QVariantList{}
        << "^\\[TRNSFN\\] ethernet service is not an array 3$";
    QTest::newRow("ethernet service empty payload")
        << "orlin_network_ethernet_service" << QByteArray() << QVariantList{}
        << "^\\[TRNSFN\\] ethernet service is not an array";

    QTest::newRow("service properties")
        << "orlin_network_service_properties"
        << cbor(QCborArray{secured,
                           QCborMap{{"AutoConnect", true}, {"IPv4", QCborMap{{"Method", "dhcp"}}}}})
        << QVariantList{QVariantMap{
               {"networkHandle", secured.toUtf8()},
               {"properties",
                QVariantMap{{"AutoConnect", true}, {"IPv4", QVariantMap{{"Method", "dhcp"}}}}}}}
        << QString();
    QTest::newRow("service properties of no items")
        << "orlin_network_service_properties" << cbor(QCborArray{})
        << QVariantList{QVariantMap{{"networkHandle", QByteArray()}, {"properties", QVariant()}}}
        << "^\\[TRNSFN\\] service properties array length < 2 0$";
    QTest::newRow("service properties not an array")
        << "orlin_network_service_properties" << cbor(QCborValue(7)) << QVariantList{}
        << "^\\[TRNSFN\\] service properties is not an array 0$";
}

void tst_KxregNetworkTranslators::decode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, expected);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    const QVariantList actual = FamilyTest::decode(name, payload);
    QCOMPARE(actual, expected);
}

void tst_KxregNetworkTranslators::encode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("agent response")
        << "orlin_network_agent_response" << QVariantList{QVariant(QVariantList{"k", "v"})}
        << hex("a1616b6176");
    QTest::newRow("agent response passphrase")
        << "orlin_network_agent_response"
        << QVariantList{QVariant(QStringList{"Passphrase", "secret"})}
        << hex("a16a") + "Passphrase" + hex("66") + "secret";
    QTest::newRow("agent response without answer refused")
        << "orlin_network_agent_response" << QVariantList{QVariant(QVariantList{"Passphrase"})}
        << QByteArray();
    QTest::newRow("agent response empty refused")
        << "orlin_network_agent_response" << QVariantList{} << QByteArray();

    const QByteArray head = hex("8366") + "wifi_x" + hex("6b") + "AutoConnect";
    QTest::newRow("set true") << "orlin_network_set_service_properties"
                              << QVariantList{QVariant(QVariantList{"wifi_x", "AutoConnect", true})}
                              << head + hex("f5");
    QTest::newRow("set false") << "orlin_network_set_service_properties"
                               << QVariantList{QVariant(
                                      QVariantList{"wifi_x", "AutoConnect", false})}
                               << head + hex("f4");
    QTest::newRow("set text") << "orlin_network_set_service_properties"
                              << QVariantList{QVariant(QVariantList{"wifi_x", "AutoConnect", "on"})}
                              << head + hex("626f6e");
    QTest::newRow("set without value refused")
        << "orlin_network_set_service_properties"
        << QVariantList{QVariant(QVariantList{"wifi_x", "AutoConnect"})} << QByteArray();
}

void tst_KxregNetworkTranslators::encode()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, expected);
    QCOMPARE(FamilyTest::encode(name, values).toHex(' '), expected.toHex(' '));
}

QTEST_GUILESS_MAIN(tst_KxregNetworkTranslators)
#include "tst_KxregNetworkTranslators.moc"
