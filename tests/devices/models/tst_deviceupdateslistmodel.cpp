/*
 * Checks the list of devices with an available update along a chain of parent links, starting at a
 * named service. The tests script services and links through DeviceChainFixture, give the model a
 * service name, then change items and compare rows, summary properties and signal counts. Rows run
 * from the far end of the chain down to the named service, so the chain s -> p -> g is listed as
 * g, p, s. The model is expected to follow item changes at once, so results are compared without
 * running the event loop. Model and tester are kept in a member of the test object and must be
 * gone before the shared root is emptied.
 */
#include "devices/models/DeviceUpdatesListModel.h"
#include "tests/devices/models/DeviceChainFixture.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace DeviceChainFixture;

namespace {

// Item paths relative to a service; the fixture creates the items when a value is first produced.
const QString kAvailable = QStringLiteral("Update/Available");
const QString kMandatory = QStringLiteral("Update/Mandatory");
const QString kProgress = QStringLiteral("Update/Progress");

} // namespace

class TestDeviceUpdatesListModel : public QObject
{
    Q_OBJECT

private:
    // Outlives the single test function, so the model also exists when a failed check returns
    // early; cleanup ends it.
    TestedModel<DeviceUpdatesListModel> tested;

    DeviceUpdatesListModel& makeModel() { return tested.make(); }

private slots:
    // The model goes first: emptying the root while it still watches the items would send it
    // through a series of removals.
    void cleanup()
    {
        tested.reset();
        emptyRoot();
    }

    void serviceNameChanges()
    {
        chain({"s", "p"});
        produce("s", kAvailable, true);
        auto& m = makeModel();
        QSignalSpy name(&m, &DeviceUpdatesListModel::serviceNameChanged);
        QSignalSpy mandatory(&m, &DeviceUpdatesListModel::mandatoryDeviceChanged);
        QSignalSpy available(&m, &DeviceUpdatesListModel::availableUpdatesChanged);

        m.setServiceName("s");
        QCOMPARE(name.count(), 1);
        // No mandatory item exists here and the device stays empty, yet the signal comes twice:
        // the count fixes how often it is announced, not how often the value changes.
        QCOMPARE(mandatory.count(), 2);
        QCOMPARE(available.count(), 1);
        // Setting the same name again is a no-op, which other tests have to work around by passing
        // through an empty name.
        m.setServiceName("s");
        QCOMPARE(name.count(), 1);
        QCOMPARE(mandatory.count(), 2);

        // The trailing "/" is compared before it is removed: a full rebuild.
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.setServiceName("s/");
        QCOMPARE(m.serviceName(), QStringLiteral("s"));
        QCOMPARE(name.count(), 2);
        // The row of s is taken out and put back although the trimmed name and the resulting list
        // are the same as before.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(rowServices(m), QStringList{"s"});
        QCOMPARE(m.updateableServices(), QStringList{"s"});
        QCOMPARE(m.availableUpdates(), 1);
    }

    void rowsAndMandatory_data()
    {
        QTest::addColumn<QStringList>("chainUids");
        QTest::addColumn<QList<bool>>("available");
        QTest::addColumn<QList<bool>>("mandatory");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("mandatoryDevice");

        QTest::newRow("alone, no update") << QStringList{"s"} << QList<bool>{false}
                                          << QList<bool>{false} << QStringList{} << QString();
        QTest::newRow("alone, update") << QStringList{"s"} << QList<bool>{true}
                                       << QList<bool>{false} << QStringList{"s"} << QString();
        QTest::newRow("topmost first")
            << QStringList{"s", "p", "g"} << QList<bool>{true, false, true}
            << QList<bool>{false, false, false} << QStringList{"g", "s"} << QString();
        // p is flagged mandatory but has no update to install, so it is neither a row nor the
        // mandatory device.
        QTest::newRow("mandatory but not available")
            << QStringList{"s", "p"} << QList<bool>{true, false} << QList<bool>{false, true}
            << QStringList{"s"} << QString();
        // Both s and p are mandatory; p is farther from the named service and wins, while g is
        // farther still but not mandatory.
        QTest::newRow("farthest mandatory wins")
            << QStringList{"s", "p", "g"} << QList<bool>{true, true, true}
            << QList<bool>{true, true, false} << QStringList{"g", "p", "s"} << QString("p");
    }

    // All values are in place before the model gets its name, so this covers building the list
    // from scratch; later tests cover changes to a list that already stands.
    void rowsAndMandatory()
    {
        QFETCH(QStringList, chainUids);
        QFETCH(QList<bool>, available);
        QFETCH(QList<bool>, mandatory);
        QFETCH(QStringList, rows);
        QFETCH(QString, mandatoryDevice);

        chain(chainUids);
        for (int i = 0; i < chainUids.size(); ++i) {
            produce(chainUids.at(i), kAvailable, available.at(i));
            produce(chainUids.at(i), kMandatory, mandatory.at(i));
        }
        auto& m = makeModel();
        m.setServiceName(chainUids.first());
        QCOMPARE(rowServices(m), rows);
        QCOMPARE(m.updateableServices(), rows);
        QCOMPARE(m.availableUpdates(), rows.size());
        QCOMPARE(m.mandatoryDevice(), mandatoryDevice);
        QCOMPARE(m.hasMandatory(), !mandatoryDevice.isEmpty());
    }

    // The value is true from the start, but a row needs the item to be Synchronized as well. The
    // later steps change only the state, so the model has to react to that without a new value.
    void availabilityCountsOnlyWhenSynchronized()
    {
        // No parent link item is created here, so the model also has to cope with a service that
        // lacks one.
        addService("s");
        produce("s", kAvailable, true, KxQItem::Requested);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(m.rowCount(), 0);

        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        setState("s", kAvailable, KxQItem::Synchronized);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(rowServices(m), QStringList{"s"});

        setState("s", kAvailable, KxQItem::Offline);
        QCOMPARE(m.rowCount(), 0);
    }

    void availabilityChangeInsertsInPlace()
    {
        chain({"s", "p", "g"});
        produce("s", kAvailable, true);
        produce("p", kAvailable, false);
        produce("g", kAvailable, true);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(rowServices(m), (QStringList{"g", "s"}));

        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy available(&m, &DeviceUpdatesListModel::availableUpdatesChanged);
        produce("p", kAvailable, true);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 is the first row of the change. p lies between g (row 0) and s, so it goes in
        // at 1 and the existing rows keep their order.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(rowServices(m), (QStringList{"g", "p", "s"}));
        QCOMPARE(available.count(), 1);

        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        produce("g", kAvailable, false);
        QCOMPARE(removed.count(), 1);
        // g is the top of the chain and therefore row 0.
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(rowServices(m), (QStringList{"p", "s"}));
    }

    void mandatoryChoiceDependsOnTrigger()
    {
        chain({"s", "p"});
        produce("s", kAvailable, true);
        produce("p", kAvailable, true);
        produce("s", kMandatory, true);
        produce("p", kMandatory, false);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(m.mandatoryDevice(), QStringLiteral("s"));

        // A mandatory item change picks the mandatory device nearest the
        // named service; an availability change the one farthest up.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        produce("p", kMandatory, true);
        // p was already a row, so its new flag is announced as a change of that one role, with no
        // insertion or removal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
                 QList<int>{DeviceUpdatesListModel::MandatoryRole});
        QCOMPARE(m.mandatoryDevice(), QStringLiteral("s"));
        // Without an update s drops out of the choice, which leaves p as the one mandatory device.
        produce("s", kAvailable, false);
        QCOMPARE(m.mandatoryDevice(), QStringLiteral("p"));
    }

    // In these rows the result is the smallest value that is not 0, or 0 if both are: 50 and 0
    // give 50, 100 and 30 give 30, -1 and 50 give -1. Busy holds for the results 50 and 30, but
    // not for 0, 100 or -1.
    void progress_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("parent");
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("busy");

        QTest::newRow("idle") << 0 << 0 << 0 << false;
        QTest::newRow("running") << 50 << 0 << 50 << true;
        QTest::newRow("done") << 100 << 0 << 100 << false;
        QTest::newRow("one done, one running") << 100 << 30 << 30 << true;
        QTest::newRow("negative wins") << -1 << 50 << -1 << false;
    }

    void progress()
    {
        QFETCH(int, own);
        QFETCH(int, parent);
        QFETCH(int, progress);
        QFETCH(bool, busy);

        chain({"s", "p"});
        auto& m = makeModel();
        m.setServiceName("s");
        // The progress items are first created here, after the model has been given its service,
        // so it must pick up items that appear later.
        produce("s", kProgress, own);
        produce("p", kProgress, parent);
        QCOMPARE(m.updateProgress(), progress);
        QCOMPARE(m.updateBusy(), busy);
    }

    void progressSurvivesServiceNameChange()
    {
        addService("s");
        addService("t");
        auto& m = makeModel();
        m.setServiceName("s");
        produce("s", kProgress, 40);
        QCOMPARE(m.updateProgress(), 40);
        QSignalSpy progress(&m, &DeviceUpdatesListModel::updateProgressChanged);
        m.setServiceName("t");
        // t has no progress item yet, so the 40 of s stays and no signal is sent; the first value
        // produced on t replaces it, even though that value is 0.
        QCOMPARE(m.updateProgress(), 40);
        QVERIFY(m.updateBusy());
        QCOMPARE(progress.count(), 0);
        produce("t", kProgress, 0);
        QCOMPARE(m.updateProgress(), 0);
        QVERIFY(!m.updateBusy());
    }

    void emptyServiceNameClearsEverything()
    {
        chain({"s", "p"});
        produce("s", kAvailable, true);
        produce("p", kAvailable, true);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(m.rowCount(), 2);

        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy available(&m, &DeviceUpdatesListModel::availableUpdatesChanged);
        QSignalSpy mandatory(&m, &DeviceUpdatesListModel::mandatoryDeviceChanged);
        m.setServiceName(QString());
        QCOMPARE(removed.count(), 1);
        // Both rows have to go in one removal covering 0 to 1, not one at a time.
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        QCOMPARE(available.count(), 1);
        QCOMPARE(mandatory.count(), 2);
        QCOMPARE(m.availableUpdates(), 0);
    }

    // A parent link change that leaves as many rows as before but other ones
    // must still reach the views.
    void parentLinkChangeIsAnnounced_data()
    {
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("signal");

        // s moves from p to q: one row before and one after, so counting rows would miss the
        // change, and a reset is expected.
        QTest::newRow("same count, other device") << "q" << QStringList{"q"} << "reset";
        // The chain becomes s -> p -> r -> q. r has no update and gives no row, so only q is
        // added, above p.
        QTest::newRow("grown at the top") << "r" << QStringList{"q", "p"} << "inserted";
        QTest::newRow("cut at the top") << "" << QStringList{} << "removed";
    }

    void parentLinkChangeIsAnnounced()
    {
        QFETCH(QString, newParent);
        QFETCH(QStringList, rows);
        QFETCH(QString, signal);

        chain({"s", "p"});
        link("r", "q");
        produce("p", kAvailable, true);
        produce("q", kAvailable, true);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(rowServices(m), QStringList{"p"});

        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy available(&m, &DeviceUpdatesListModel::availableUpdatesChanged);
        // For "r" the new parent goes to p, in the middle of the chain; in the other cases it goes
        // to s itself.
        if (newParent == "r") {
            // p stays in the chain and gains the parent r -> q.
            link("p", "r");
        } else {
            link("s", newParent);
        }
        QCOMPARE(rowServices(m), rows);
        // Exactly one of the three kinds of signal may occur, so a model that resets on every
        // change would fail the other rows.
        QCOMPARE(reset.count(), signal == "reset" ? 1 : 0);
        QCOMPARE(inserted.count(), signal == "inserted" ? 1 : 0);
        QCOMPARE(removed.count(), signal == "removed" ? 1 : 0);
        // Announced once in each case, also when the number of updates stays at 1.
        QCOMPARE(available.count(), 1);
    }

    void parentLinkCycleEnds_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("rows");

        // Pairs child, parent; every service has an available update.
        QTest::newRow("self") << QStringList{"s", "s"} << QStringList{"s"};
        QTest::newRow("two") << QStringList{"s", "p", "p", "s"} << QStringList{"p", "s"};
        // The loop p -> g -> p does not include s, so a walk that only watched for a return to its
        // starting service would never end.
        QTest::newRow("above the named service")
            << QStringList{"s", "p", "p", "g", "g", "p"} << QStringList{"g", "p", "s"};
    }

    void parentLinkCycleEnds()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, rows);

        for (int i = 0; i + 1 < links.size(); i += 2)
            produce(links.at(i), kAvailable, true);
        // Built first without the closing link, then closed while watched.
        chain({"s"});
        auto& m = makeModel();
        m.setServiceName("s");
        // Links are set one pair at a time and the last pair closes the loop. Each service must
        // still appear only once.
        for (int i = 0; i + 1 < links.size(); i += 2)
            link(links.at(i), links.at(i + 1));
        QCOMPARE(rowServices(m), rows);

        // Clearing and setting the name walks the chain again with the loop already closed, which
        // the steps above did not cover.
        m.setServiceName(QString());
        m.setServiceName("s");
        QCOMPARE(rowServices(m), rows);
    }

    void serviceLeavingTheTreeDropsItsRow()
    {
        chain({"s", "p", "g"});
        produce("s", kAvailable, true);
        produce("p", kAvailable, true);
        produce("g", kAvailable, true);
        auto& m = makeModel();
        m.setServiceName("s");
        QCOMPARE(rowServices(m), (QStringList{"g", "p", "s"}));

        removeService("p");
        flushDeletes();
        // g still exists and has an update, but it was reached through p, so it leaves the list
        // together with p.
        QCOMPARE(rowServices(m), QStringList{"s"});
        // A change on the cut off g must do no harm, and s must still be followed, which its
        // progress of 20 shows.
        produce("g", kAvailable, false);
        produce("s", kProgress, 20);
        QCOMPARE(m.updateProgress(), 20);
    }

    // One device list scripted through arrivals, updates and departures.
    void scriptedDeviceList()
    {
        auto& m = makeModel();
        // The name is set before any such service exists; the list simply stays empty.
        m.setServiceName("s");
        QCOMPARE(m.rowCount(), 0);

        addService("s");
        // s exists now, but setting its name again would be ignored, so the name goes through
        // empty to have the service looked up anew.
        m.setServiceName(QString());
        m.setServiceName("s");
        produce("s", kAvailable, true);
        link("s", "dongle");
        produce("dongle", kAvailable, true);
        produce("dongle", kMandatory, true);
        // The link was first set when there was no dongle service; it is cleared and set again now
        // that there is one.
        link("s", QString());
        link("s", "dongle");
        QCOMPARE(rowServices(m), (QStringList{"dongle", "s"}));
        QCOMPARE(m.mandatoryDevice(), QStringLiteral("dongle"));
        produce("dongle", kProgress, 10);
        QVERIFY(m.updateBusy());
        produce("dongle", kProgress, 100);
        // The mandatory flag of dongle stays true, but without an available update it no longer
        // counts.
        produce("dongle", kAvailable, false);
        QCOMPARE(m.mandatoryDevice(), QString());
        link("dongle", "gw");
        produce("gw", kAvailable, true);
        link("dongle", "gw");
        // gw was reached only through dongle, so its row goes as well and s alone remains.
        removeService("dongle");
        flushDeletes();
        QCOMPARE(rowServices(m), QStringList{"s"});
        m.setServiceName(QString());
        QCOMPARE(m.rowCount(), 0);
    }
};

// A list model needs no window system, but posting and flushing deferred deletes needs the core
// application object this provides.
QTEST_GUILESS_MAIN(TestDeviceUpdatesListModel)
#include "tst_deviceupdateslistmodel.moc"
