// The wizard's firmware slide on the simulated bus: two units at 0x497 and
// 0x498 and a built-in file at 0x498. The slide's press reaches the
// interface layer's /Update items, the updater takes the port from the
// configuration and reprograms the units through the simulated interface;
// its progress colours the unit icons one after the other, the event log
// has the start and the end with its result, and a bus that fails the
// update ends in "Update failed" with "Close".
#include "app/log/LogHandler.h"
#include "devices/kxbus/KxbusInterfaceService.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/KxbusPortWiring.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint32 OldVersion = 2612497;
constexpr quint32 NewVersion = 2612498;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QVariant valueOf(QObject* object, const char* name)
{
    return object ? object->property(name) : QVariant();
}

} // namespace

class TestKxbusSystemFirmwareE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void updateAligns();
    void failedUpdateCloses();

private:
    // The bus with its units at the two versions, the layer over it and a
    // wizard up to its firmware slide; null when any of it failed.
    QObject* openFirmwareSlide();
    // The icons a repeater made: items of the window, not children of the
    // slide.
    QObject* unitIcon(int index) const
    {
        return findItem(mWindow.contentItem(), QStringLiteral("firmwareUnit%1").arg(index));
    }
    static QQuickItem* findItem(QQuickItem* item, const QString& name)
    {
        if (!item || item->objectName() == name)
            return item;
        const QList<QQuickItem*> children = item->childItems();
        for (QQuickItem* child : children)
            if (QQuickItem* found = findItem(child, name))
                return found;
        return nullptr;
    }
    QString text(const char* name) const
    {
        auto* label = mSlide ? mSlide->findChild<QObject*>(QLatin1String(name)) : nullptr;
        return valueOf(label, "text").toString();
    }
    // The event log's update lines since the slide opened: start and end.
    QStringList updateEvents() const
    {
        QFile f(mLog->currentEventLogFile());
        QStringList lines;
        if (f.open(QIODevice::ReadOnly) && f.seek(mLogStart))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.contains("OfUpdate"))
                    lines << QString::fromUtf8(line.trimmed());
        return lines;
    }

    QTemporaryDir mHome;
    QTemporaryDir mFirmware;
    std::unique_ptr<LogHandler> mLog;
    // Outlives the engine, whose style reads it to the end.
    DesktopColorScheme mColorScheme{false};
    QQmlEngine mEngine;
    QQuickWindow mWindow;
    std::unique_ptr<KxbusSimulator> mSim;
    std::unique_ptr<KxbusInterfaceService> mBus;
    std::unique_ptr<QObject> mWizard;
    QObject* mSlide = nullptr;
    qint64 mLogStart = 0;
};

void TestKxbusSystemFirmwareE2e::initTestCase()
{
    QVERIFY(mHome.isValid() && mFirmware.isValid());
    qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_kxbussystem_firmware_e2e")));
    kxbuswiring::install();
    vfftest::Part unit = kxbusunits::unitPart();
    unit.parameters.replace("Version=2612570", "Version=" + QByteArray::number(NewVersion));
    QVERIFY(writeFile(mFirmware.filePath(QStringLiteral("%1.vff").arg(NewVersion)),
                      vfftest::file({unit})));
    mLog = std::make_unique<LogHandler>();
    quickpage::prepareEngine(mEngine, mColorScheme);
    mEngine.rootContext()->setContextProperty(QStringLiteral("LogHandler"), mLog.get());
    mWindow.resize(480, 760);
    mWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mWindow));
}

void TestKxbusSystemFirmwareE2e::cleanup()
{
    mSlide = nullptr;
    mWizard.reset();
    mBus.reset();
    kxbuswiring::setSimulator(nullptr);
    mSim.reset();
}

QObject* TestKxbusSystemFirmwareE2e::openFirmwareSlide()
{
    mLogStart = QFileInfo(mLog->currentEventLogFile()).size();
    mSim = std::make_unique<KxbusSimulator>();
    kxbusunits::addUnits(*mSim);
    mSim->units[0].versionNumber = OldVersion;
    mSim->units[1].versionNumber = NewVersion;
    if (!mSim->start())
        return nullptr;
    kxbuswiring::setSimulator(mSim.get());
    mBus = std::make_unique<KxbusInterfaceService>(KxQItems::getRoot(), mFirmware.path());
    mBus->setSerial(mSim->portPath());
    mBus->start();
    // What the interface publishes of the unit the device list shows.
    mBus->service()->itemGetOrCreateAndProduce(QStringLiteral("/ProductId"), 0x2612);
    mBus->service()->itemGetOrCreateAndProduce(QStringLiteral("/FirmwareVersion"), 0x497);

    QQmlComponent component(&mEngine);
    component.setData("import qml\nWizardKxbusSystemConfig { selectionDelayMs: 50; "
                      "nextDelayMs: 50; reconnectDelayMs: 50 }",
                      QUrl(QStringLiteral("qrc:/e2e/FirmwareWizard.qml")));
    if (!component.isReady()) {
        qWarning() << component.errorString();
        return nullptr;
    }
    mWizard.reset(
        component.createWithInitialProperties({{QStringLiteral("bindPrefix"), mBus->uid()}}));
    auto* item = qobject_cast<QQuickItem*>(mWizard.get());
    if (!item)
        return nullptr;
    item->setParentItem(mWindow.contentItem());
    QMetaObject::invokeMethod(mWizard.get(), "open");
    // Up to the system type, which connects the configuration and counts.
    const QVariant selection = mWizard->property("systemSelectionSlide");
    for (int i = 0; i < 6 && mWizard->property("currentSlide") != selection; ++i) {
        QMetaObject::invokeMethod(mWizard.get(), "nextSlide");
        QTest::qWait(100);
    }
    if (!QTest::qWaitFor([this] { return mWizard->property("nrOfUnits").toInt() == 2; }, 60000))
        return nullptr;
    // The versions differ: the firmware slide stands after the system type.
    auto* slide = qvariant_cast<QObject*>(mWizard->property("_firmwareSlide"));
    QMetaObject::invokeMethod(mWizard.get(), "nextSlide");
    QTest::qWait(100);
    if (!slide || qvariant_cast<QObject*>(mWizard->property("currentSlide")) != slide)
        return nullptr;
    return slide;
}

void TestKxbusSystemFirmwareE2e::updateAligns()
{
    mSlide = openFirmwareSlide();
    QVERIFY(mSlide);
    QCOMPARE(text("firmwareTitle"), QStringLiteral("Firmware version mismatch"));
    QCOMPARE(valueOf(mSlide, "updateAvailableVersion").toInt(), 0);

    // The progress at which each unit's icon took its colour.
    QList<int> colouredAt{-1, -1};
    QTimer watch;
    watch.setInterval(20);
    QList<int> seen;
    connect(&watch, &QTimer::timeout, this, [&] {
        const int p = valueOf(mSlide, "progress").toInt();
        if (seen.isEmpty() || seen.last() != p)
            seen << p;
        for (int i = 0; i < 2; ++i)
            if (colouredAt[i] < 0 && valueOf(unitIcon(i), "configured").toBool())
                colouredAt[i] = valueOf(mSlide, "progress").toInt();
    });
    watch.start();
    QMetaObject::invokeMethod(mSlide, "mainPressed");
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(mSlide, "updateFinished").toBool(), 180000);
    watch.stop();

    QVERIFY(valueOf(mSlide, "updateSucceeded").toBool());
    QCOMPARE(text("statusLine"), QStringLiteral("Updated to v498"));
    // The first icon while the update ran at half or more, the second only
    // at its end.
    QString steps;
    for (int p : std::as_const(seen))
        steps += QString::number(p) + QLatin1Char(' ');
    QVERIFY2(colouredAt[0] >= 50 && colouredAt[0] < 100, qPrintable(steps));
    QVERIFY2(colouredAt[1] == 0 || colouredAt[1] == 100, qPrintable(steps));
    QVERIFY(valueOf(unitIcon(1), "configured").toBool());
    for (const KxbusSimulator::Unit& unit : std::as_const(mSim->units))
        QVERIFY(!unit.code.isEmpty());
    const QStringList updates = updateEvents();
    QCOMPARE(updates.size(), 2);
    QVERIFY2(updates[0].contains(QLatin1String("\"0x2612\",\"StartOfUpdate\"")) &&
                 updates[0].endsWith(QLatin1String("\"v497\",\"v498\"")),
             qPrintable(updates[0]));
    QVERIFY2(updates[1].contains(QLatin1String("\"EndOfUpdate\"")) &&
                 updates[1].endsWith(QLatin1String("\"0x0\"")),
             qPrintable(updates[1]));
    // The configuration takes the bus again.
    KxQItem* connectItem = mBus->service()->itemGet(QStringLiteral("/SystemConfig/Connect"));
    QVERIFY(connectItem);
    QTRY_COMPARE_WITH_TIMEOUT(connectItem->getLocalValue().toInt(), 1, 5000);
}

void TestKxbusSystemFirmwareE2e::failedUpdateCloses()
{
    mSlide = openFirmwareSlide();
    QVERIFY(mSlide);
    mSim->fault = KxbusSimulator::Fault::UnitSilentAfterCode;
    QMetaObject::invokeMethod(mSlide, "mainPressed");
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(mSlide, "updateFinished").toBool(), 240000);
    QVERIFY(!valueOf(mSlide, "updateSucceeded").toBool());
    QCOMPARE(text("statusLine"), QStringLiteral("Update failed"));
    QCOMPARE(text("firmwareMain"), QStringLiteral("Close"));
    QVERIFY(!valueOf(unitIcon(0), "configured").toBool());
    const QStringList updates = updateEvents();
    QCOMPARE(updates.size(), 2);
    QVERIFY2(updates[1].contains(QLatin1String("\"EndOfUpdate\"")) &&
                 !updates[1].endsWith(QLatin1String("\"0x0\"")),
             qPrintable(updates[1]));
    QSignalSpy closed(mWizard.get(), SIGNAL(closed()));
    QMetaObject::invokeMethod(mSlide, "mainPressed");
    QCOMPARE(closed.size(), 1);
}

QTEST_MAIN(TestKxbusSystemFirmwareE2e)
#include "tst_kxbussystem_firmware_e2e.moc"
