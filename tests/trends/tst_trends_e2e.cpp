// The trends manager on the real stack: the device simulator with stored
// trends on a pty, the serial transport, the hub, the item service over the
// program's register dictionary and item tree. Every value the manager ends
// with is checked against what the simulated device held, at the UTC time
// at which it held it.
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviTrends.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"
#include "trends/TrendsManager.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

namespace {

constexpr quint8 InterfaceId = 7;
constexpr int FetchTimeoutMs = 60000;

QStringList gWarnings;
QtMessageHandler gPrevious = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("[TRENDS]")))
        gWarnings.append(text);
    if (type != QtDebugMsg && gPrevious)
        gPrevious(type, context, text);
}

// Two trends, each a short minute sub-trend and a coarser one, small enough
// for a quick fetch and large enough for several pushes per sub-trend.
QList<VuraviTrends::Trend> testTrends()
{
    const QList<VuraviTrends::SubTrend> split{{60, 200}, {900, 100}};
    return {{0xED8D, 2, split}, {0xEC88, 2, split}};
}

} // namespace

class TstTrendsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valuesMatchTheDevice_data();
    void valuesMatchTheDevice();
    void faults_data();
    void faults();
    void backupGatewayAndClear();

private:
    bool fetch(int timeoutMs = FetchTimeoutMs);
    // Every sample the device took for a trend, by the UTC time it was taken.
    QMap<qint64, QByteArray> deviceSamples(int trend) const;
    int expectedFirstPushes() const;

    KxregDictionary mDictionary;
    QTemporaryDir mData;
    std::unique_ptr<SimulatedDevice> mDevice;
    std::unique_ptr<VuraviTrends> mTrends;
    std::unique_ptr<TrendsManager> mManager;
    QString mUid;
    quint32 mFirstRef = 0;
};

void TstTrendsE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    gPrevious = qInstallMessageHandler(captureWarnings);
    QVERIFY(mData.isValid());
    qputenv("XDG_DATA_HOME", mData.path().toUtf8());
    mDictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
}

void TstTrendsE2e::init()
{
    gWarnings.clear();
    mDevice = std::make_unique<SimulatedDevice>(InterfaceId);
    QVERIFY2(mDevice->open(), qPrintable(mDevice->errorString()));
    mTrends = std::make_unique<VuraviTrends>(*mDevice->sim());
    mTrends->setWallClock(1767225600); // 2026-01-01
    mTrends->setTrends(testTrends());
    mFirstRef = mTrends->timeRef();
    mDevice->start(mDictionary);
    QVERIFY(!QTest::currentTestFailed());
    mUid = mDevice->deviceUid();
    // A page has asked for the serial, which names the backup.
    KxQItem* serial = KxQItems::getRoot()->itemGetOrCreate(mUid + QStringLiteral("/Serial"));
    QTRY_COMPARE_WITH_TIMEOUT(serial->state(), KxQItem::Synchronized, 5000);
    mManager = std::make_unique<TrendsManager>(KxQItems::getRoot());
    mManager->setClock([this] { return mTrends->wallClock(); });
    QVERIFY(mManager->trendsFolder().startsWith(mData.path()));
}

void TstTrendsE2e::cleanup()
{
    mManager.reset();
    mTrends.reset();
    mDevice.reset();
    QDir(mData.path()).removeRecursively();
}

bool TstTrendsE2e::fetch(int timeoutMs)
{
    mManager->fetchData(mUid);
    return QTest::qWaitFor([this] { return !mManager->isFetchingTrends(); }, timeoutMs);
}

QMap<qint64, QByteArray> TstTrendsE2e::deviceSamples(int trend) const
{
    // Every minute sample since the history began, also those the device has
    // since let go of (a backup keeps them).
    QMap<qint64, QByteArray> out;
    for (quint32 ref = mFirstRef / 60 * 60; ref <= mTrends->timeRef(); ref += 60)
        out.insert(mTrends->wallAt(ref), mTrends->rawSample(trend, ref));
    return out;
}

int TstTrendsE2e::expectedFirstPushes() const
{
    // Per sub-trend: the one-sample push, one per push size of the samples
    // it holds, and the one at its newest sample.
    int n = 0;
    for (int t = 0; t < mTrends->trends().size(); ++t) {
        for (int k = 0; k < mTrends->trends().at(t).subTrends.size(); ++k)
            n += 1 + int(mTrends->heldTimeRefs(t, k).size()) / mTrends->pushSize(t) + 1;
    }
    return n;
}

void TstTrendsE2e::valuesMatchTheDevice_data()
{
    QTest::addColumn<bool>("reboot");
    QTest::addColumn<bool>("tupleBeforeReboot"); // a fetch anchored the old period
    QTest::newRow("one power-up period") << false << false;
    QTest::newRow("reboot, old period with a tuple") << true << true;
    QTest::newRow("reboot, old period without a tuple") << true << false;
}

void TstTrendsE2e::valuesMatchTheDevice()
{
    QFETCH(bool, reboot);
    QFETCH(bool, tupleBeforeReboot);

    mTrends->advance(4 * 3600);
    if (tupleBeforeReboot) {
        QVERIFY(fetch());
        QVERIFY(mManager->isTrendsFetched());
    }
    quint32 rebootRef = 0;
    if (reboot) {
        mTrends->reboot(1800);
        rebootRef = mTrends->timeRef();
        mTrends->advance(2 * 3600);
    }
    const int requestsBefore = mTrends->pushRequests();
    QVERIFY(fetch());
    QVERIFY2(mManager->isTrendsFetched(), qPrintable(gWarnings.join(u'\n')));
    if (!reboot)
        QCOMPARE(mTrends->pushRequests() - requestsBefore, expectedFirstPushes());

    for (int t = 0; t < mTrends->trends().size(); ++t) {
        const quint16 reg = mTrends->trends().at(t).kxreg;
        const QMap<qint64, QByteArray> truth = deviceSamples(t);
        const QMap<qint64, float> got = mManager->trendData().value(reg);
        QVERIFY(!got.isEmpty());
        int exact = 0;
        for (auto it = got.cbegin(); it != got.cend(); ++it) {
            // Samples before a reboot without a tuple cannot be timed: they
            // are marked uncertain instead.
            const bool anchored =
                !reboot || tupleBeforeReboot || it.key() >= mTrends->wallAt(rebootRef);
            if (!anchored) {
                QVERIFY(mManager->isaUncertainTimestamp(it.key(), reg));
                continue;
            }
            QVERIFY2(truth.contains(it.key()), qPrintable(QString::number(it.key())));
            const QList<float> expected = mManager->calculateValues(reg, truth.value(it.key()));
            QCOMPARE(it.value(), expected.value(0));
            ++exact;
        }
        // Every minute sample of the newest period is there.
        for (quint32 ref : mTrends->heldTimeRefs(t, 0)) {
            if (ref >= rebootRef)
                QVERIFY2(got.contains(mTrends->wallAt(ref)), qPrintable(QString::number(ref)));
        }
        QVERIFY(exact > 0);
        if (reboot && tupleBeforeReboot) {
            // One gap: from the second after the last sample before the
            // reboot up to the power-up.
            const QList<GapsDataClass::GapData> gaps = mManager->gaps(reg).gaps;
            QVERIFY(!gaps.isEmpty());
            QCOMPARE(gaps.first().end, mTrends->wallAt(rebootRef));
            QCOMPARE(gaps.first().start, mTrends->wallAt((rebootRef - 1) / 60 * 60) + 1);
        }
    }
}

void TstTrendsE2e::faults_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("inactivityMs");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("minMs");

    QTest::newRow("dropped reply, asked again")
        << "fault drop 3" << 3000 << true << QString() << 3000;
    QTest::newRow("empty reply counts as an answer")
        << "fault empty 2" << 3000 << true << QString() << 0;
    QTest::newRow("refused push, asked again")
        << "fault refuse 4" << 1000 << true << QString() << 1000;
    QTest::newRow("silence fails at the fourth time-out")
        << "fault silence 1" << 1000 << false
        << "Inactivity timeout reached too many times, aborting" << 4000;
    QTest::newRow("refused register list")
        << "refuse-list on" << 3000 << false << "AvailableKxregs is offline" << 0;
}

void TstTrendsE2e::faults()
{
    QFETCH(QString, command);
    QFETCH(int, inactivityMs);
    QFETCH(bool, fetched);
    QFETCH(QString, warning);
    QFETCH(int, minMs);

    mTrends->advance(2 * 3600);
    mManager->setTimerIntervals(inactivityMs, 200, 5000);
    QString why;
    QVERIFY2(mTrends->apply(command.split(u' '), &why), qPrintable(why));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(fetch());
    QCOMPARE(mManager->isTrendsFetched(), fetched);
    QCOMPARE(mManager->isStoredTrendsFailed(), !fetched);
    QVERIFY(elapsed.elapsed() >= minMs);
    if (!warning.isEmpty())
        QVERIFY2(gWarnings.join(u'\n').contains(warning), qPrintable(gWarnings.join(u'\n')));
    if (fetched && command.contains(QLatin1String("drop"))) {
        // Nothing lost: every minute sample is there.
        for (quint32 ref : mTrends->heldTimeRefs(0, 0))
            QVERIFY(mManager->trendData().value(0xED8D).contains(mTrends->wallAt(ref)));
    }
}

void TstTrendsE2e::backupGatewayAndClear()
{
    mTrends->advance(3 * 3600);
    QVERIFY(fetch());
    QVERIFY(mManager->isTrendsFetched());
    const int first = mTrends->pushRequests();
    const QString path = mManager->backupFilePath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QVERIFY(path.startsWith(mData.path()));

    // Another reader of the format finds what was fetched.
    QProcess python;
    python.start(QStringLiteral(TC_PYTHON3), {tcSourceFile(TRENDS_TEST_DIR "/check_tct.py"), path,
                                              QStringLiteral("0xED8D"), QStringLiteral("0xEC88")});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    // Half an hour later only the newer samples are asked for.
    mTrends->advance(1800);
    QVERIFY(fetch());
    QVERIFY(mManager->isTrendsFetched());
    const int second = mTrends->pushRequests() - first;
    QVERIFY2(second < first, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));
    const qsizetype heldValues = mManager->trendData().value(0xED8D).size();

    // The same device behind a gateway: its backup is its history.
    const QString gateway = QStringLiteral("com.duraraverodiz.solarcharger.gw.mqtt_1");
    KxQItem* service = KxQItems::getRoot()->itemGetOrCreate(gateway, false, false);
    service->itemGetOrCreateAndProduce(
        QStringLiteral("Serial"),
        KxQItems::getRoot()->itemGet(mUid + QStringLiteral("/Serial"))->getLocalValue());
    const int requests = mDevice->sim()->receivedHexRequests();
    mManager->fetchData(gateway);
    QVERIFY(mManager->isTrendsFetched());
    QCOMPARE(mManager->trendData().value(0xED8D).size(), heldValues);
    QTest::qWait(100);
    QCOMPARE(mDevice->sim()->receivedHexRequests(), requests);
    KxQItems::getRoot()->itemRemoveChild(service);

    // Clearing: the device forgets, the backup goes, a fresh fetch follows.
    QVERIFY(fetch());
    mManager->setTimerIntervals(3000, 200, 5000);
    QSignalSpy cleared(mTrends.get(), &VuraviTrends::cleared);
    mManager->clearStoredTrends(mUid);
    QVERIFY(mManager->isFetchingTrends());
    QTRY_COMPARE_WITH_TIMEOUT(cleared.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path), 5000);
    mTrends->advance(600);
    QTRY_VERIFY_WITH_TIMEOUT(mManager->isTrendsFetched(), FetchTimeoutMs);
    QVERIFY(mManager->trendData().value(0xED8D).size() < heldValues);

    // A clear without a device to clear fails at once.
    mManager->clearData();
    mManager->clearStoredTrends();
    QVERIFY(mManager->isStoredTrendsFailed());
}

QTEST_GUILESS_MAIN(TstTrendsE2e)
#include "tst_trends_e2e.moc"
