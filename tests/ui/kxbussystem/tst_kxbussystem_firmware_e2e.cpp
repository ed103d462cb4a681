// The wizard's firmware slide on the simulated bus: two units at 0x497 and
// 0x498 and a built-in file at 0x498. The slide's press reaches the
// interface layer's /Update items, the updater takes the port from the
// configuration and reprograms the units through the simulated interface;
// its progress colours the unit icons one after the other, the event log
// has the start and the end with its result, and a bus that fails the
// update ends in "Update failed" with "Close". Then the troubleshooting
// page's forced detection on the same bus while the units are off: the host
// break, the units switched on, the go-ahead behind the password, the units
// found and the firmware list that opens by itself, whose file goes to the
// update page.
#include "app/log/LogHandler.h"
#include "devices/kxbus/KxbusInterfaceService.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/InstallerPassword.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/SourceFile.h"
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
    void troubleshootingDetection();

private:
    // The bus with its units at the two versions and the layer over it.
    bool openBus(quint32 firstVersion);
    // With a wizard up to its firmware slide; null when any of it failed.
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
    std::unique_ptr<QObject> mHarness;
    ProductsHelper mProductsHelper;
    std::unique_ptr<InstallerPassword> mPassword;
    QObject* mSlide = nullptr;
    qint64 mLogStart = 0;
};

void TestKxbusSystemFirmwareE2e::initTestCase()
{
    QVERIFY(mHome.isValid() && mFirmware.isValid());
    qputenv("XDG_DATA_HOME", mHome.path().toLocal8Bit());
    QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_kxbussystem_firmware_e2e")));
    kxbuswiring::install();
    vfftest::Part unit = kxbusunits::unitPart();
    unit.parameters.replace("Version=2612570", "Version=" + QByteArray::number(NewVersion));
    QVERIFY(writeFile(mFirmware.filePath(QStringLiteral("%1.vff").arg(NewVersion)),
                      vfftest::file({unit})));
    mLog = std::make_unique<LogHandler>();
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    // The update page lists the device's updates.
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    mPassword = std::make_unique<InstallerPassword>(
        InstallerPassword::storedValue(QStringLiteral("kvt"), QByteArrayLiteral("e2e salt")));
    quickpage::prepareEngine(mEngine, mColorScheme);
    QQmlContext* context = mEngine.rootContext();
    context->setContextProperty(QStringLiteral("LogHandler"), mLog.get());
    context->setContextProperty(QStringLiteral("ProductsHelper"), &mProductsHelper);
    context->setContextProperty(QStringLiteral("InstallerPassword"), mPassword.get());
    mWindow.resize(480, 760);
    mWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mWindow));
}

void TestKxbusSystemFirmwareE2e::cleanup()
{
    mSlide = nullptr;
    mWizard.reset();
    mHarness.reset();
    mBus.reset();
    kxbuswiring::setSimulator(nullptr);
    mSim.reset();
}

bool TestKxbusSystemFirmwareE2e::openBus(quint32 firstVersion)
{
    mLogStart = QFileInfo(mLog->currentEventLogFile()).size();
    mSim = std::make_unique<KxbusSimulator>();
    kxbusunits::addUnits(*mSim);
    mSim->units[0].versionNumber = firstVersion;
    mSim->units[1].versionNumber = NewVersion;
    if (!mSim->start())
        return false;
    kxbuswiring::setSimulator(mSim.get());
    mBus = std::make_unique<KxbusInterfaceService>(KxQItems::getRoot(), mFirmware.path());
    mBus->setSerial(mSim->portPath());
    mBus->start();
    // What the interface publishes of the unit the device list shows.
    mBus->service()->itemGetOrCreateAndProduce(QStringLiteral("/ProductId"), 0x2612);
    mBus->service()->itemGetOrCreateAndProduce(QStringLiteral("/FirmwareVersion"), 0x497);
    return true;
}

QObject* TestKxbusSystemFirmwareE2e::openFirmwareSlide()
{
    if (!openBus(OldVersion))
        return nullptr;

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
    QVERIFY2(updates.size() == 2, qPrintable(updates.join(QLatin1Char('\n'))));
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
    QVERIFY2(updates.size() == 2, qPrintable(updates.join(QLatin1Char('\n'))));
    QVERIFY2(updates[1].contains(QLatin1String("\"EndOfUpdate\"")) &&
                 !updates[1].endsWith(QLatin1String("\"0x0\"")),
             qPrintable(updates[1]));
    QSignalSpy closed(mWizard.get(), SIGNAL(closed()));
    QMetaObject::invokeMethod(mSlide, "mainPressed");
    QCOMPARE(closed.size(), 1);
}

void TestKxbusSystemFirmwareE2e::troubleshootingDetection()
{
    QVERIFY(openBus(NewVersion));
    // The units are off: the interface has no power and does not answer.
    mSim->fault = KxbusSimulator::Fault::Silence;
    QQmlComponent component(&mEngine, QUrl::fromLocalFile(tcSourceFile(TC_HARNESS_QML)));
    mHarness.reset(
        component.createWithInitialProperties({{QStringLiteral("firstPage"), QVariant()}}));
    QVERIFY2(mHarness, qPrintable(component.errorString()));
    const QVariantList page{QStringLiteral("qrc:/qml/kxbus/PageKxbusTroubleshooting.qml"),
                            QVariantMap{{QStringLiteral("bindPrefix"), mBus->uid()}}};
    QVariant pushed;
    QMetaObject::invokeMethod(mHarness.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, page));
    auto* trouble = qvariant_cast<QObject*>(pushed);
    QVERIFY(trouble);
    auto* stack = qvariant_cast<QObject*>(mHarness->property("stackView"));
    const auto current = [stack] {
        return qvariant_cast<QObject*>(stack->property("currentItem"));
    };
    qvariant_cast<QObject*>(trouble->property("forceDetectionTimer"))->setProperty("interval", 500);
    qvariant_cast<QObject*>(trouble->property("continueDelayTimer"))->setProperty("interval", 200);

    QMetaObject::invokeMethod(trouble, "forceDetectionPressed");
    KxQItem* forced = mBus->service()->itemGet(QStringLiteral("/Update/ForceDetection"));
    QCOMPARE(forced->getLocalValue().toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(trouble->property("hostBreak").toInt(), 1, 60000);
    QVERIFY(mSim->hostBreak);
    QCOMPARE(trouble->property("warnBeforePop").toString(), QStringLiteral("Stop the detection?"));
    mSim->fault = KxbusSimulator::Fault::None;
    mSim->switchOn();
    QTRY_COMPARE_WITH_TIMEOUT(trouble->property("hostBreak").toInt(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(trouble->property("askToContinue").toBool(), 5000);

    // The go-ahead asks for the password while the units are detected.
    QMetaObject::invokeMethod(trouble, "allUnitsOnPressed");
    auto* dialog = qvariant_cast<QObject*>(trouble->property("passwordCheckDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 5000);
    dialog->setProperty("text", QStringLiteral("KVT"));
    QMetaObject::invokeMethod(dialog, "accept");
    QVERIFY(mHarness->property("installerKxBusPassEntered").toBool());

    // Found: the list opens by itself once the detection is over.
    QTRY_COMPARE_WITH_TIMEOUT(trouble->property("detectedPid").toInt(), 0x2612, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(forced->getLocalValue().toInt(), 0, 60000);
    QVERIFY(!mSim->hostBreak);
    QTRY_COMPARE_WITH_TIMEOUT(current()->objectName(), QStringLiteral("PageListFirmwareFiles"),
                              5000);
    QObject* list = current();
    QCOMPARE(list->property("productIdFilter").toList(), QVariantList{0x2612});
    QTRY_VERIFY(!stack->property("busy").toBool());
    const QString file =
        QUrl::fromLocalFile(mFirmware.filePath(QStringLiteral("%1.vff").arg(NewVersion)))
            .toString();
    QMetaObject::invokeMethod(list, "_finish", Q_ARG(QVariant, file), Q_ARG(QVariant, 0x2612));
    QTRY_VERIFY_WITH_TIMEOUT(current() != list && current() != trouble, 5000);
    QObject* update = current();
    QCOMPARE(update->property("manualFirmwareFile").toString(), file);
    QCOMPARE(update->property("comesFromTroubleshooting").toBool(), true);
    QCOMPARE(update->property("bindPrefix").toString(), mBus->uid());
    QCOMPARE(stack->property("depth").toInt(), 2);
}

QTEST_MAIN(TestKxbusSystemFirmwareE2e)
#include "tst_kxbussystem_firmware_e2e.moc"
