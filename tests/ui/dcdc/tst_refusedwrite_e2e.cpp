// A value the device refuses, typed where the user types it: the Quendo
// Smart converter in power-supply mode on the serial simulator, which cannot
// report the limits of its output voltage, so the page offers its own
// guess, wider than what the converter takes. The number typed at once
// after the tap and Return reach the device, which refuses it: the row says
// so under its name, the register keeps its value, and nothing looks
// stored. The next value the converter takes clears the words.
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
const char* const VoltageRegister = "KX_REG_PSU_MODE_VOLTAGE";

// The profile's converter in power-supply mode, without the registers that
// tell the output voltage's range (it keeps refusing what lies outside it).
QString writeProfile(const QString& source, const QString& folder, QString* why)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return QString();
    }
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray kept;
    const QJsonArray registers = root.value(QLatin1String("registers")).toArray();
    for (const QJsonValue& value : registers) {
        QJsonObject entry = value.toObject();
        const QString name = entry.value(QLatin1String("name")).toString();
        if (name.startsWith(QLatin1String("KX_REG_PSU_MODE_VOLTAGE_M")))
            continue;
        if (name == QLatin1String("KX_REG_CHARGER_FUNCTION"))
            entry.insert(QStringLiteral("value"), 1);
        kept.append(entry);
    }
    root.insert(QStringLiteral("registers"), kept);
    const QString path = QDir(folder).filePath(QStringLiteral("psu-untold.json"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0) {
        *why = out.errorString();
        return QString();
    }
    return path;
}

} // namespace

class TestRefusedWriteE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestRefusedWriteE2e() : ScannedDeviceFixture(QStringLiteral("refusedwrite")) {}

private slots:
    void initTestCase();
    void refusalSaidOnTheRow();
    void cleanupTestCase();

private:
    void typeOnRow(QQuickItem* row, const QString& text);
    QByteArray voltage() const
    {
        return m_sim->registerValue(*m_sim->registerIdOf(VoltageRegister));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestRefusedWriteE2e::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    const QString profile = writeProfile(tcSourceFile(TC_PROFILE_JSON), m_dir.path(), &why);
    QVERIFY2(!profile.isEmpty(), qPrintable(why));
    const QString error = openPageWithDrawer(QStringLiteral("tst_refusedwrite_e2e"), profile,
                                             tcSourceFile(TC_HARNESS_QML), QSize(700, 800),
                                             QByteArray("PageSmartQuendo"), FindTimeoutMs, &m_page,
                                             &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestRefusedWriteE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_control.reset();
    stopRun();
}

// A tap on the row, the number typed at once, Return.
void TestRefusedWriteE2e::typeOnRow(QQuickItem* row, const QString& text)
{
    m_backend->click(row);
    for (const QChar c : text)
        QTest::keyClick(m_backend->quickWindow(), c.toLatin1());
    QTest::keyClick(m_backend->quickWindow(), Qt::Key_Return);
}

void TestRefusedWriteE2e::refusalSaidOnTheRow()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QTRY_VERIFY(m_page->property("settingsPageIsActive").toBool());
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("psuVoltageRow"))),
        FindTimeoutMs);
    QTRY_COMPARE(shownText(row, QStringLiteral("valueLabel")), QStringLiteral("24.00V"));
    // The page's guess takes what the converter does not.
    QCOMPARE(row->property("realTo").toDouble(), 100.0);
    const QByteArray before = voltage();
    m_control->clearWriteLog();

    typeOnRow(row, QStringLiteral("35"));
    auto* dialog = row->property("dialog").value<QObject*>();
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(shownText(row, QStringLiteral("writeRefusalLabel")),
                              QStringLiteral("The device refused 35.00V"), FindTimeoutMs);
    shot(QStringLiteral("refused"));
    QCOMPARE(voltage(), before);
    QVERIFY(m_control->writeLog().isEmpty());
    QCOMPARE(shownText(row, QStringLiteral("valueLabel")), QStringLiteral("24.00V"));
    // Marked, and never shown as stored.
    auto* mark = row->findChild<QObject*>(QStringLiteral("writeErrorMark"));
    QVERIFY(mark && mark->property("active").toBool());
    QVERIFY(!row->property("itemChangedValue").toBool());

    // A value the converter takes: stored, and the words go.
    typeOnRow(row, QStringLiteral("26"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(),
                              QStringList{logLine(VoltageRegister, QByteArray::fromHex("280a"))},
                              FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownText(row, QStringLiteral("valueLabel")),
                              QStringLiteral("26.00V"), FindTimeoutMs);
    QVERIFY(!ScannedDeviceBackend::visibleItem(row, QStringLiteral("writeRefusalLabel")));
    QVERIFY(!mark || !mark->property("active").toBool());
}

QTEST_MAIN(TestRefusedWriteE2e)
#include "tst_refusedwrite_e2e.moc"
