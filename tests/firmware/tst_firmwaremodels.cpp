// The firmware pages' two list models under Qt's model tester: the library
// grouped by file kind with collapsible headers, and the download list.
#include "firmware/library/DownloadListModel.h"
#include "firmware/library/FirmwareListModel.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>

namespace {

FileMetadata record(const QString& extension, quint32 product, const QString& name)
{
    FileMetadata m;
    m.originalName = name;
    m.extension = extension;
    m.path = extension + "/" + name;
    if (product)
        m.productIds = {product};
    m.firmwareVersion = 0x100;
    return m;
}

QVariant value(const QAbstractItemModel& model, int row, const char* role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role));
}

} // namespace

class TestFirmwareModels : public QObject
{
    Q_OBJECT

private slots:
    void grouping();
    void toggle_data();
    void toggle();
    void downloads();
};

void TestFirmwareModels::grouping()
{
    FirmwareListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.roleNames().size(), 13);
    model.setFirmwareList({record("xup", 0xA30C, "first"), record("dup", 0xA042, "d"),
                           record("XUP", 0xA305, "b"), record("xup", 0xA30C, "last"),
                           record("xup", 0, "none")});
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    const QVariantList names = {QVariant(), "d", QVariant(), "none", "b", "last"};
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(value(model, row, "fileName"), names[row]);
    QCOMPARE(value(model, 0, "extension").toString(), QStringLiteral("DUP"));
    QCOMPARE(value(model, 2, "extension").toString(), QStringLiteral("XUP"));
    QCOMPARE(value(model, 4, "extension").toString(), QStringLiteral("XUP"));
    QCOMPARE(value(model, 2, "isGroupHeader"), QVariant(true));
    QCOMPARE(value(model, 2, "level"), QVariant(0));
    QCOMPARE(value(model, 2, "path"), QVariant());
    QCOMPARE(value(model, 2, "version"), QVariant());
    QCOMPARE(value(model, 5, "isGroupHeader"), QVariant(false));
    QCOMPARE(value(model, 5, "isExpanded"), QVariant(false));
    QCOMPARE(value(model, 5, "level"), QVariant(1));
    QCOMPARE(value(model, 5, "origin"), value(model, 5, "path"));
    QCOMPARE(value(model, 4, "productIds"), QVariant(QVariantList{0xA305u}));
    QCOMPARE(model.data(model.index(6, 0), FirmwareListModel::PathRole), QVariant());
    model.setFirmwareList({});
    QCOMPARE(model.rowCount(), 0);
}

void TestFirmwareModels::toggle_data()
{
    QTest::addColumn<QList<int>>("toggles");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("secondHeader");
    QTest::newRow("both open") << QList<int>{} << 7 << 4;
    QTest::newRow("first closed") << QList<int>{0} << 4 << 1;
    QTest::newRow("record row ignored") << QList<int>{2} << 7 << 4;
    QTest::newRow("beyond the end ignored") << QList<int>{9} << 7 << 4;
    QTest::newRow("closed and opened") << QList<int>{0, 0} << 7 << 4;
    QTest::newRow("second closed") << QList<int>{4} << 5 << 4;
}

void TestFirmwareModels::toggle()
{
    QFETCH(QList<int>, toggles);
    QFETCH(int, rows);
    QFETCH(int, secondHeader);
    FirmwareListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.toggleGroup(0);
    model.setFirmwareList({record("bup", 1, "a"), record("bup", 2, "b"), record("bup", 3, "c"),
                           record("vup", 1, "d"), record("vup", 2, "e")});
    for (int row : toggles)
        model.toggleGroup(row);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(value(model, secondHeader, "extension").toString(), QStringLiteral("VUP"));
    QCOMPARE(value(model, secondHeader, "isGroupHeader"), QVariant(true));
    // A new list opens every group again.
    model.setFirmwareList({record("bup", 1, "a"), record("vup", 1, "d")});
    QCOMPARE(model.rowCount(), 4);
}

void TestFirmwareModels::downloads()
{
    DownloadListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.roleNames().size(), 7);
    QCOMPARE(model.data(model.index(0, 0), DownloadListModel::IdRole), QVariant());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    QCOMPARE(reset.size(), 1);

    const QUrl url("https://127.0.0.1/a.xup");
    model.addDownload("k", url, "a.xup");
    model.addDownload("k", url, "again.xup");
    model.addDownload("m", url, "m.xup");
    QCOMPARE(model.rowCount(), 3);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateProgress("k", 512, -1);
    model.setError("m", "timed out");
    model.updateStatus("m", "Pending");
    model.updateStatus("none", "Completed");
    model.setError("none", "x");
    model.updateProgress("none", 1, 1);
    model.removeDownload("none");
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
             (QList<int>{DownloadListModel::ProgressRole, DownloadListModel::TotalSizeRole}));
    QCOMPARE(value(model, 0, "progress"), QVariant(qint64(512)));
    QCOMPARE(value(model, 0, "totalSize"), QVariant(qint64(-1)));
    QCOMPARE(value(model, 1, "progress"), QVariant(qint64(0)));
    QCOMPARE(value(model, 2, "status").toString(), QStringLiteral("Pending"));
    QCOMPARE(value(model, 2, "errorMessage").toString(), QStringLiteral("timed out"));
    QCOMPARE(model.data(model.index(0, 0), DownloadListModel::IdRole + 7), QVariant());
    QCOMPARE(model.data(model.index(0, 0), Qt::UserRole), QVariant());

    model.removeDownload("k");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(value(model, 0, "description").toString(), QStringLiteral("again.xup"));
    QCOMPARE(model.findDownloadIndex("K"), -1);
    QCOMPARE(model.findDownloadIndex("m"), 1);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestFirmwareModels)
#include "tst_firmwaremodels.moc"
