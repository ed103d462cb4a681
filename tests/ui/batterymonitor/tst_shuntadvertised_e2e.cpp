// A Tavok shunt seen only through its advertisements: the real scanner
// runs Bluetooth on the simulated peer of the shunt's scenario, whose
// records are encrypted with the key that an earlier connection left in the
// product store. The peer refuses connections, so every value on the page
// is one decoded from an advertisement. With TC_SHOTS_DIR set it saves the
// page narrow and wide.
#include "app/shell/DesktopColorScheme.h"
#include "ble/KxBleTransportFactory.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

// The scenario with its peer refusing every connection, in `dir`.
QString refusingScenario(const QString& dir, QString* peerAddress, QString* why)
{
    QFile in(tcSourceFile(TC_SHUNT_SCENARIO));
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return QString();
    }
    QJsonObject scenario = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray peers = scenario.value(QLatin1String("peers")).toArray();
    QJsonObject peer = peers.at(0).toObject();
    *peerAddress = peer.value(QLatin1String("address")).toString();
    peer.insert(QStringLiteral("refuseConnection"), true);
    peers.replace(0, peer);
    scenario.insert(QStringLiteral("peers"), peers);
    QFile out(QDir(dir).filePath(QStringLiteral("shunt-refusing.json")));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(scenario).toJson()) < 0) {
        *why = out.errorString();
        return QString();
    }
    return out.fileName();
}

// What the peer's first connection teaches the program: its MAC address
// (register 0xEC66) and its advertisement key (register 0xEC65).
QByteArray peerRegister(const QString& name)
{
    QFile in(tcSourceFile(TC_SHUNT_SCENARIO));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject peer = QJsonDocument::fromJson(in.readAll())
                                 .object()
                                 .value(QLatin1String("peers"))
                                 .toArray()
                                 .at(0)
                                 .toObject();
    const QString hex = peer.value(QLatin1String("raruz"))
                            .toObject()
                            .value(QLatin1String("registers"))
                            .toObject()
                            .value(QLatin1String("0"))
                            .toObject()
                            .value(name)
                            .toString();
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

class TestShuntAdvertisedE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialShowsTheAdvertisedStateOfCharge();
    void cleanupTestCase();

private:
    void shot(const QString& name);

    QTemporaryDir m_home;
    DesktopColorScheme m_colorScheme{false};
    KxBleTransportFactory m_factory;
    KxregDictionary m_dictionary;
    std::unique_ptr<ScannedDeviceBackend> m_backend;
};

void TestShuntAdvertisedE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(
        m_home.path(), QStringLiteral("tst_shuntadvertised_e2e"));
    QString address;
    QString why;
    const QString scenario = refusingScenario(m_home.path(), &address, &why);
    QVERIFY2(!scenario.isEmpty(), qPrintable(why));
    qputenv(KxBleTransportFactory::SimulationVariable, scenario.toLocal8Bit());
    // No serial port at all: the shunt is a Bluetooth peer only.
    qputenv(KxDeviceScanner::ExtraPortsVariable, QByteArray());

    m_backend = std::make_unique<ScannedDeviceBackend>(
        m_dictionary, &m_factory, QDir(m_home.path()).filePath(QStringLiteral("data")));
    const QByteArray mac = peerRegister(QStringLiteral("EC66"));
    const QByteArray key = peerRegister(QStringLiteral("EC65"));
    QCOMPARE(mac.size(), 6);
    QCOMPARE(key.size(), 16);
    KxBleStorageInterface::Mac storedMac{};
    KxBleStorageInterface::Key storedKey{};
    std::memcpy(storedMac.data(), mac.constData(), storedMac.size());
    std::memcpy(storedKey.data(), key.constData(), storedKey.size());
    m_backend->productDb->storeMacAddress(address, storedMac);
    m_backend->productDb->storeAdvertisementKey(storedMac, storedKey);

    const QString error = m_backend->openWindow(m_colorScheme, tcSourceFile(TC_HARNESS_QML));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QTest::qWaitForWindowExposed(m_backend->quickWindow()));
}

void TestShuntAdvertisedE2e::cleanupTestCase()
{
    m_backend.reset();
}

void TestShuntAdvertisedE2e::shot(const QString& name)
{
    const QString dir = qEnvironmentVariable("TC_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    for (const auto scheme : {DesktopColorScheme::Light, DesktopColorScheme::Dark}) {
        m_colorScheme.setColorScheme(scheme);
        QTest::qWait(300);
        const QString file =
            QStringLiteral("shunt-advertised-%1-%2.png")
                .arg(name, scheme == DesktopColorScheme::Dark ? QLatin1String("dark")
                                                              : QLatin1String("light"));
        QVERIFY(m_backend->quickWindow()->grabWindow().save(QDir(dir).filePath(file)));
    }
    m_colorScheme.setColorScheme(DesktopColorScheme::Unknown);
}

void TestShuntAdvertisedE2e::dialShowsTheAdvertisedStateOfCharge()
{
    // The list's scan decodes the records; the page, which stops the scan
    // (the decoded values then lapse after ten seconds), opens once the
    // state of charge is known.
    const auto socKnown = [](QQuickItem* row) {
        KxQItem* soc = KxQItems::getRoot()->itemGetOrCreate(
            row->property("bindPrefix").toString() + QStringLiteral("/Soc"), true, false);
        return soc->getLocalValue().isValid();
    };
    QString why;
    QQuickItem* page = m_backend->tapDeviceRow(FindTimeoutMs, &why, socKnown);
    QVERIFY2(page, qPrintable(why));
    QCOMPARE(QByteArray(page->metaObject()->className()).left(15), QByteArray("PageTavokLodrik"));

    // Both layouts are looked at before the values lapse, the pictures after.
    for (const auto& [width, dialWidth] : {std::pair{600, 190.0}, std::pair{1000, 320.0}}) {
        m_backend->quickWindow()->resize(width, 800);
        QQuickItem* dial = nullptr;
        QTRY_VERIFY((dial = ScannedDeviceBackend::visibleItem(page, QStringLiteral("socDial"))));
        QTRY_COMPARE(dial->width(), dialWidth);
        // 643 tenths of a percent in the record: the value of the scenario's
        // advertisements, decrypted with the stored key.
        QTRY_COMPARE(dial->property("value").toDouble(), 64.3);
        QCOMPARE(dial->property("text").toString(), QStringLiteral("64"));
        QVERIFY(!page->property("connected").toBool());
    }
    QTRY_VERIFY(!m_backend->stack()->property("busy").toBool());
    shot(QStringLiteral("wide"));
    m_backend->quickWindow()->resize(600, 800);
    shot(QStringLiteral("narrow"));
}

QTEST_MAIN(TestShuntAdvertisedE2e)
#include "tst_shuntadvertised_e2e.moc"
