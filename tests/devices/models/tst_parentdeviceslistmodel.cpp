#include "devices/models/ParentDevicesListModel.h"
#include "tests/devices/models/DeviceChainFixture.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace DeviceChainFixture;

namespace {

const QString kGateway = QStringLiteral("com.example.swinterface.gw");

} // namespace

class TestParentDevicesListModel : public QObject
{
    Q_OBJECT

private:
    TestedModel<ParentDevicesListModel> tested;

    ParentDevicesListModel& makeModel() { return tested.make(); }

private slots:
    void cleanup()
    {
        tested.reset();
        emptyRoot();
    }

    void rowsByPattern_data()
    {
        QTest::addColumn<QStringList>("chainUids");
        QTest::addColumn<QString>("matchPattern");
        QTest::addColumn<QString>("filterPattern");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("alone") << QStringList{"s"} << ""
                               << "" << QStringList{"s"};
        QTest::newRow("empty patterns accept all") << QStringList{"s", "p", kGateway} << ""
                                                   << "" << QStringList{"s", "p", kGateway};
        QTest::newRow("interfaces left out") << QStringList{"s", "p", kGateway} << ""
                                             << "swinterface" << QStringList{"s", "p"};
        QTest::newRow("match anywhere, case-sensitive")
            << QStringList{"dev.s", "Dev.p", "dev.g"} << "ev\\."
            << "" << QStringList{"dev.s", "Dev.p", "dev.g"};
        QTest::newRow("case matters") << QStringList{"dev.s", "Dev.p"} << "^dev"
                                      << "" << QStringList{"dev.s"};
        QTest::newRow("match pattern that does not compile") << QStringList{"s", "p"} << "("
                                                             << "" << QStringList{};
        QTest::newRow("filter pattern that does not compile") << QStringList{"s", "p"} << ""
                                                              << "(" << QStringList{"s", "p"};
    }

    void rowsByPattern()
    {
        QFETCH(QStringList, chainUids);
        QFETCH(QString, matchPattern);
        QFETCH(QString, filterPattern);
        QFETCH(QStringList, rows);

        chain(chainUids);
        auto& m = makeModel();
        m.setMatchPattern(matchPattern);
        m.setFilterPattern(filterPattern);
        m.setServiceName(chainUids.first() + "/");
        QCOMPARE(m.serviceName(), chainUids.first());
        QCOMPARE(rowServices(m), rows);
        QCOMPARE(m.rootService(), rows.isEmpty() ? QString() : rows.last());

        // Changing a pattern later gives the same rows as setting it first.
        m.setFilterPattern("x");
        m.setFilterPattern(filterPattern);
        QCOMPARE(rowServices(m), rows);
    }

    void patternChangeSignals()
    {
        chain({"s", "p"});
        auto& m = makeModel();
        m.setServiceName("s");
        QStringList order;
        connect(&m, &ParentDevicesListModel::parentsListChanged, this,
                [&order] { order << "list"; });
        connect(&m, &ParentDevicesListModel::filterPatternChanged, this,
                [&order] { order << "filter"; });
        connect(&m, &QAbstractItemModel::modelReset, this, [&order] { order << "reset"; });

        m.setFilterPattern(QString());
        QVERIFY(order.isEmpty());
        m.setFilterPattern("nothing matches this");
        QCOMPARE(order, (QStringList{"reset", "list", "filter"}));
        QCOMPARE(rowServices(m), (QStringList{"s", "p"}));
    }

    void linkChanges_data()
    {
        QTest::addColumn<QStringList>("chainUids");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<QString>("filterPattern");
        QTest::addColumn<QStringList>("rows");
        // "removed first-last", "inserted first-last", "reset", "" for none.
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("listChanged");

        QTest::newRow("cut above p") << QStringList{"s", "p", "g"} << "p"
                                     << ""
                                     << "" << QStringList{"s", "p"} << "removed 2-2" << true;
        QTest::newRow("grown above p")
            << QStringList{"s", "p"} << "p"
            << "g"
            << "" << QStringList{"s", "p", "g"} << "inserted 2-2" << true;
        QTest::newRow("top links to an unknown uid") << QStringList{"s", "p"} << "p"
                                                     << "nowhere"
                                                     << "" << QStringList{"s", "p"} << "" << false;
        QTest::newRow("only filtered-out members differ")
            << QStringList{"s", "p", "g"} << "p"
            << "g2"
            << "^g" << QStringList{"s", "p"} << "" << false;
        QTest::newRow("middle member replaced") << QStringList{"s", "p", "g"} << "s"
                                                << "g"
                                                << "" << QStringList{"s", "g"} << "reset" << true;
    }

    void linkChanges()
    {
        QFETCH(QStringList, chainUids);
        QFETCH(QString, child);
        QFETCH(QString, newParent);
        QFETCH(QString, filterPattern);
        QFETCH(QStringList, rows);
        QFETCH(QString, announced);
        QFETCH(bool, listChanged);

        chain(chainUids);
        addService("g");
        addService("g2");
        auto& m = makeModel();
        m.setFilterPattern(filterPattern);
        m.setServiceName("s");

        QString seen;
        connect(&m, &QAbstractItemModel::rowsRemoved, this,
                [&seen](const QModelIndex&, int first, int last) {
                    seen += QString("removed %1-%2").arg(first).arg(last);
                });
        connect(&m, &QAbstractItemModel::rowsInserted, this,
                [&seen](const QModelIndex&, int first, int last) {
                    seen += QString("inserted %1-%2").arg(first).arg(last);
                });
        connect(&m, &QAbstractItemModel::modelReset, this, [&seen] { seen += "reset"; });
        QSignalSpy list(&m, &ParentDevicesListModel::parentsListChanged);

        link(child, newParent);
        QCOMPARE(rowServices(m), rows);
        QCOMPARE(seen, announced);
        QCOMPARE(list.count(), listChanged ? 1 : 0);
    }

    void stateAloneIsNotNoticed()
    {
        chain({"s", "p"});
        auto& m = makeModel();
        m.setServiceName("s");
        QSignalSpy list(&m, &ParentDevicesListModel::parentsListChanged);
        setState("s", "Interfaces/ParentDevice", KxQItem::Offline);
        QCOMPARE(list.count(), 0);
        QCOMPARE(rowServices(m), (QStringList{"s", "p"}));
    }

    void parentLinkCycleEnds_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("self") << QStringList{"s", "s"} << QStringList{"s"};
        QTest::newRow("two") << QStringList{"s", "p", "p", "s"} << QStringList{"s", "p"};
        QTest::newRow("above the named service")
            << QStringList{"s", "p", "p", "g", "g", "p"} << QStringList{"s", "p", "g"};
    }

    void parentLinkCycleEnds()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, rows);

        for (const QString& uid : links)
            addService(uid);
        chain({"s"});
        auto& m = makeModel();
        m.setServiceName("s");
        for (int i = 0; i + 1 < links.size(); i += 2)
            link(links.at(i), links.at(i + 1));
        QCOMPARE(rowServices(m), rows);

        m.setServiceName(QString());
        m.setServiceName("s");
        QCOMPARE(rowServices(m), rows);
    }

    void serviceLeavingTheTree()
    {
        chain({"s", "p", "g"});
        auto& m = makeModel();
        m.setServiceName("s");
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        removeService("p");
        flushDeletes();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rowServices(m), QStringList{"s"});
        QCOMPARE(m.rootService(), QStringLiteral("s"));
        link("g", "s");
        link("s", QString());
        QCOMPARE(rowServices(m), QStringList{"s"});
    }

    void missingServiceStaysEmpty()
    {
        auto& m = makeModel();
        m.setServiceName("later");
        addService("later");
        link("later", "p");
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.rootService(), QString());
    }
};

QTEST_GUILESS_MAIN(TestParentDevicesListModel)
#include "tst_parentdeviceslistmodel.moc"
