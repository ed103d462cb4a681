// The batch page over three simulated serial units, two of product A and one
// of product B, found by the real scanner on pseudo terminals: the product
// dialog counts them per product, choosing A bonds exactly its two units, a
// settings file made for B is refused for the batch, and one made for A is
// written to A's units only.
#include "devices/models/KxQItemServiceFilter.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/sim/SettingsLockModel.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 40000;
constexpr quint16 PidA = 0xA06B;
constexpr quint16 PidB = 0xA06C;

} // namespace

class TestBatchProgramE2e : public QObject, private batchpage::SerialRun
{
    Q_OBJECT

private slots:
    void initTestCase();
    void productDialogCountsUnitsPerProduct();
    void choosingAProductBondsItsUnits();
    void fileOfAnotherProductIsRefused();
    void applyWritesTheBatchUnitsOnly();
    void lockedUnitIsNotWritten();
    void cleanupTestCase();

private:
    QString writeSettingsFile(const QString& name, quint16 pid);
};

void TestBatchProgramE2e::initTestCase()
{
    const QString error = openRun(QStringLiteral("tst_batchprogram_e2e"), {PidA, PidA, PidB},
                                  {QStringLiteral("HQ221500000"), QStringLiteral("HQ221500001"),
                                   QStringLiteral("HQ221500002")},
                                  FindTimeoutMs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestBatchProgramE2e::cleanupTestCase()
{
    closeRun();
}

QString TestBatchProgramE2e::writeSettingsFile(const QString& name, quint16 pid)
{
    return batchpage::writeSettingsFile(
        m_home.path(), name, pid, QJsonObject{{QStringLiteral("/Settings/BatteryVoltage"), 24}});
}

// Every unit the scanner found is a candidate; the dialog groups them.
void TestBatchProgramE2e::productDialogCountsUnitsPerProduct()
{
    QObject* dialog = m_page->findChild<QObject*>(QStringLiteral("pidsDialog"));
    QVERIFY(dialog);
    QObject* grouped = nullptr;
    const auto counts = [&] {
        grouped = dialog->property("groupedModel").value<QObject*>();
        QStringList out;
        for (int i = 0; grouped && i < grouped->property("count").toInt(); ++i) {
            QJSValue row;
            QMetaObject::invokeMethod(grouped, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i));
            out << row.property(QStringLiteral("productId")).toString() + QLatin1Char('x') +
                       row.property(QStringLiteral("count")).toString();
        }
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(counts(),
                              (QStringList{QString::number(PidA) + QStringLiteral("x2"),
                                           QString::number(PidB) + QStringLiteral("x1")}),
                              FindTimeoutMs);
    // Found units alone never enter the batch.
    QCOMPARE(m_list->property("count").toInt(), 0);
}

// Product A: its two units come in and bond; the unit of B stays out.
void TestBatchProgramE2e::choosingAProductBondsItsUnits()
{
    QMetaObject::invokeMethod(m_page, "addPidFilter", Q_ARG(QVariant, int(PidA)));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->property("count").toInt(), 2, FindTimeoutMs);
    QStringList serials;
    for (const QVariant& s : batchpage::rowsOf(m_list, "serial"))
        serials << s.toString();
    serials.sort();
    QCOMPARE(serials, (QStringList{QStringLiteral("HQ221500000"), QStringLiteral("HQ221500001")}));
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0, 0}),
                              FindTimeoutMs);
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QCOMPARE(m_list->property("baseProductId").toInt(), int(PidA));
    QCOMPARE(m_list->property("count").toInt(), 2);
}

void TestBatchProgramE2e::fileOfAnotherProductIsRefused()
{
    const QString fileB = writeSettingsFile(QStringLiteral("for-b.vozo"), PidB);
    QVERIFY(!fileB.isEmpty());
    QObject* wrong = m_page->findChild<QObject*>(QStringLiteral("wrongSettingsFileDialog"));
    QVERIFY(wrong);
    QMetaObject::invokeMethod(m_page, "settingsFileSelected", Q_ARG(QVariant, fileB));
    QTRY_VERIFY(wrong->property("visible").toBool());
    QCOMPARE(wrong->property("title").toString(), QStringLiteral("Wrong file"));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{QString(), QString()}));

    QMetaObject::invokeMethod(wrong, "close");
    QTRY_VERIFY(!wrong->property("visible").toBool());

    // A file over the size limit is refused with its size and the limit.
    const QString big = m_home.filePath(QStringLiteral("big #1.vozo"));
    QFile bigFile(big);
    QVERIFY(bigFile.open(QIODevice::WriteOnly) && bigFile.resize(SettingsFile::MaxFileBytes + 1));
    bigFile.close();
    QMetaObject::invokeMethod(m_page, "settingsFileSelected",
                              Q_ARG(QVariant, QUrl::fromLocalFile(big).toString()));
    QTRY_VERIFY(wrong->property("visible").toBool());
    QCOMPARE(wrong->property("text").toString(),
             QStringLiteral("#11 File too large: the file holds 64.1 MiB, a settings file may hold "
                            "at most 64 MiB"));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{QString(), QString()}));

    const QString fileA = writeSettingsFile(QStringLiteral("for-a.vozo"), PidA);
    QMetaObject::invokeMethod(m_page, "settingsFileSelected", Q_ARG(QVariant, fileA));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{fileA, fileA}));
}

// APPLY writes exactly what differs on both units of A, over their serial
// lines; the unit of B hears no write.
void TestBatchProgramE2e::applyWritesTheBatchUnitsOnly()
{
    for (auto& sim : m_sims)
        sim->clearReceived();
    QObject* apply = m_page->findChild<QObject*>(QStringLiteral("applyButton"));
    QVERIFY(apply);
    QTRY_VERIFY_WITH_TIMEOUT(apply->property("enabled").toBool(), FindTimeoutMs);
    QMetaObject::invokeMethod(apply, "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(m_list->property("busy").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_list->property("busy").toBool(), FindTimeoutMs);
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QObject* success = m_page->findChild<QObject*>(QStringLiteral("successDialog"));
    QTRY_VERIFY(success->property("visible").toBool());
    // The file's one setting that differs from the units' own value.
    quint16 id = 0;
    QVERIFY(m_sims[0]->registerId(QStringLiteral("KX_REG_BAT_VOLTAGE"), &id));
    const QByteArray idText = batchpage::idText(id);
    QCOMPARE(batchpage::writtenRegisters(*m_sims[0]), QList<QByteArray>{idText});
    QCOMPARE(batchpage::writtenRegisters(*m_sims[1]), QList<QByteArray>{idText});
    QCOMPARE(batchpage::writtenRegisters(*m_sims[2]), QList<QByteArray>());
}

// A unit whose settings are locked: the row says so, the batch ends in an
// error, and that unit hears no write.
void TestBatchProgramE2e::lockedUnitIsNotWritten()
{
    SettingsLockModel lock(*m_sims[1]);
    lock.setKey(0x1234);
    QObject* rows = m_page->findChild<QObject*>(QStringLiteral("rows"));
    QVERIFY(rows);
    // The row of the locked unit knows it (and opens its lock dialog).
    const auto lockShown = [rows] {
        // Repeater rows are visual children only.
        const QList<QQuickItem*> items = qobject_cast<QQuickItem*>(rows)->childItems();
        for (QQuickItem* item : items)
            if (item->property("serial").toString() == QLatin1String("HQ221500001") &&
                item->property("hasSettingsLock").toBool())
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lockShown(), FindTimeoutMs);
    for (auto& sim : m_sims)
        sim->clearReceived();
    // Another value than the units hold now, so that each would be written.
    m_sims[0]->setNamedValue(QStringLiteral("KX_REG_BAT_VOLTAGE"), 12);
    m_sims[1]->setNamedValue(QStringLiteral("KX_REG_BAT_VOLTAGE"), 12);
    // A file is applied once: it is chosen again for the next run.
    QMetaObject::invokeMethod(
        m_page, "settingsFileSelected",
        Q_ARG(QVariant, writeSettingsFile(QStringLiteral("for-a.vozo"), PidA)));
    QObject* apply = m_page->findChild<QObject*>(QStringLiteral("applyButton"));
    QTRY_VERIFY_WITH_TIMEOUT(apply->property("enabled").toBool(), FindTimeoutMs);
    QMetaObject::invokeMethod(apply, "clicked");
    QObject* errorCard = m_page->findChild<QObject*>(QStringLiteral("errorCard"));
    QVERIFY(errorCard);
    QTRY_VERIFY_WITH_TIMEOUT(errorCard->property("visible").toBool(), FindTimeoutMs);
    const QVariantList serials = batchpage::rowsOf(m_list, "serial");
    const QVariantList errors = batchpage::rowsOf(m_list, "error");
    const int locked = int(serials.indexOf(QStringLiteral("HQ221500001")));
    QVERIFY(locked >= 0);
    QCOMPARE(errors.at(locked).toInt(), 5);
    // The batch stays in its error; it only ends its running jobs.
    QTRY_VERIFY_WITH_TIMEOUT(!m_list->property("hasActiveJobs").toBool(), FindTimeoutMs);
    for (const QByteArray& frame : m_sims[1]->receivedFrames())
        QVERIFY2(!frame.startsWith(":8"), frame.constData());
    for (const QByteArray& frame : m_sims[2]->receivedFrames())
        QVERIFY2(!frame.startsWith(":8"), frame.constData());
}

QTEST_MAIN(TestBatchProgramE2e)
#include "tst_batchprogram_e2e.moc"
