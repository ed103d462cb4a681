// The PIN change of the product information card over a serial device, as a
// user goes through it: the device is found by the real scanner, "Change"
// opens the dialog, the PINs are typed at once and Return sends them. A
// serial device answers the write itself and sends no result of its own:
// its answer is the result, a confirmation when it took the PIN, a refusal
// when it did not, and the dialog opens empty the next time.
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;
constexpr quint16 PinRegister = 0xEC10;
// A parameter error: the device refuses the write.
constexpr quint8 RefusedFlags = 0x04;

const char* kCard = R"(
import QtQuick
import qml

Item {
    property string uid: ""
    readonly property alias card: card
    anchors.fill: parent
    CardDeviceInfo {
        id: card
        bindPrefix: parent.uid
        width: parent.width
    }
}
)";

} // namespace

class TestPinChangeE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestPinChangeE2e() : ScannedDeviceFixture(QStringLiteral("pinchange")) {}

private slots:
    void initTestCase();
    void takenWriteIsConfirmed();
    void refusedWriteIsRefused();
    void reopenedWhileTheDeviceIsBusy();
    void cleanupTestCase();

private:
    QObject* openDialogAndType(const QByteArray& keys);
    QObject* pinDialog() const;
    QQuickItem* changeButton() const;
    void press(Qt::Key key) const { QTest::keyClick(m_backend->quickWindow(), key); }

    std::unique_ptr<QObject> m_host;
    QQuickItem* m_card = nullptr;
};

void TestPinChangeE2e::initTestCase()
{
    const QString simError = openDevice(QStringLiteral("tst_pinchange_e2e"), QString());
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // The register holds the current PIN and the new one of the last change.
    m_sim->setRegister(PinRegister, QByteArrayLiteral("472915472915"));
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(480, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(m_backend->deviceRow(), FindTimeoutMs);
    const QString uid = m_backend->deviceRow()->property("bindPrefix").toString();

    QQmlComponent component(m_backend->engine.get());
    component.setData(kCard, QUrl(QStringLiteral("qrc:/qml/pinchange_e2e.qml")));
    m_host.reset(component.createWithInitialProperties({{QStringLiteral("uid"), uid}},
                                                       m_backend->engine->rootContext()));
    QVERIFY2(m_host, qPrintable(component.errorString()));
    auto* host = qobject_cast<QQuickItem*>(m_host.get());
    host->setParentItem(m_backend->quickWindow()->contentItem());
    m_card = host->property("card").value<QQuickItem*>();
    QVERIFY(m_card);
    QTRY_VERIFY_WITH_TIMEOUT(changeButton() && changeButton()->isVisible(), FindTimeoutMs);
    // The keys typed go to the window that has the focus.
    m_backend->quickWindow()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_backend->quickWindow()));
}

void TestPinChangeE2e::cleanupTestCase()
{
    m_card = nullptr;
    m_host.reset();
    stopRun();
}

QQuickItem* TestPinChangeE2e::changeButton() const
{
    QQuickItem* row = ScannedDeviceBackend::visibleItem(m_card, QStringLiteral("pinRow"));
    if (!row)
        return nullptr;
    const QList<QQuickItem*> all = row->findChildren<QQuickItem*>();
    for (QQuickItem* item : all) {
        if (item->property("text").toString() == QStringLiteral("Change") && item->isVisible())
            return item;
    }
    return nullptr;
}

QObject* TestPinChangeE2e::pinDialog() const
{
    const QList<QObject*> all = m_card->findChildren<QObject*>();
    for (QObject* object : all) {
        if (QByteArray(object->metaObject()->className()).startsWith("DialogPINCode_"))
            return object;
    }
    return nullptr;
}

// "Change", then the keys at once, as a user types after the click.
QObject* TestPinChangeE2e::openDialogAndType(const QByteArray& keys)
{
    m_backend->click(changeButton());
    for (char c : keys)
        QTest::keyClick(m_backend->quickWindow(), c);
    QObject* dialog = pinDialog();
    if (!dialog)
        qWarning("no PIN dialog");
    return dialog;
}

void TestPinChangeE2e::takenWriteIsConfirmed()
{
    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    QObject* dialog = openDialogAndType("472915135790135790");
    QVERIFY(dialog);
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, FindTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), PinRegister);
    QCOMPARE(m_sim->registerValue(PinRegister), QByteArrayLiteral("472915135790"));

    QObject* confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = dialog->property("confirmation").value<QObject*>()) !=
                                 nullptr,
                             FindTimeoutMs);
    QTRY_VERIFY(confirmation->property("opened").toBool());
    QCOMPARE(confirmation->property("title").toString(), QStringLiteral("PIN code changed"));
    QVERIFY(!dialog->property("resultDialog").value<QObject*>()->property("visible").toBool());
    shot(QStringLiteral("confirmed"));
    QQuickItem* ok = ScannedDeviceBackend::okButton(confirmation);
    QVERIFY(ok);
    m_backend->click(ok);
    QTRY_VERIFY(dialog->property("confirmation").value<QObject*>() == nullptr);

    // The next change starts from empty fields.
    m_backend->click(changeButton());
    QTRY_VERIFY(dialog->property("opened").toBool());
    for (const char* field : {"currentField", "newField", "repeatField"})
        QCOMPARE(dialog->property(field).value<QObject*>()->property("text").toString(), QString());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(written.size(), 1);
}

void TestPinChangeE2e::refusedWriteIsRefused()
{
    m_sim->setWriteRefused(PinRegister, RefusedFlags);
    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    const QByteArray before = m_sim->registerValue(PinRegister);
    QObject* dialog = openDialogAndType("135790246802246802");
    QVERIFY(dialog);
    press(Qt::Key_Return);

    auto* message = dialog->property("resultDialog").value<QObject*>();
    QVERIFY(message);
    QTRY_VERIFY_WITH_TIMEOUT(message->property("opened").toBool(), FindTimeoutMs);
    QCOMPARE(message->property("text").toString(),
             QStringLiteral("The device did not take the new PIN code"));
    QVERIFY(dialog->property("confirmation").value<QObject*>() == nullptr);
    QCOMPARE(written.size(), 0);
    QCOMPARE(m_sim->registerValue(PinRegister), before);
    shot(QStringLiteral("refused"));
    QQuickItem* ok = ScannedDeviceBackend::okButton(message);
    QVERIFY(ok);
    m_backend->click(ok);
    QTRY_VERIFY(!message->property("visible").toBool());
    // Read back, the device's answer stays a refusal: nothing confirms later.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("pinCodeSent").toBool(), FindTimeoutMs);
    QVERIFY(dialog->property("confirmation").value<QObject*>() == nullptr);

    m_backend->click(changeButton());
    QTRY_VERIFY(dialog->property("opened").toBool());
    for (const char* field : {"currentField", "newField", "repeatField"})
        QCOMPARE(dialog->property(field).value<QObject*>()->property("text").toString(), QString());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    m_sim->setWriteRefused(PinRegister, 0);
}

// A busy device answers the write late; the user, seeing nothing yet, opens
// the dialog again meanwhile: it opens empty, not with the PINs typed before.
void TestPinChangeE2e::reopenedWhileTheDeviceIsBusy()
{
    m_sim->setWriteAnswerDelay(PinRegister, 800);
    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    QObject* dialog = openDialogAndType("135790246802246802");
    QVERIFY(dialog);
    press(Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY2(written.isEmpty(), "the device answered before the dialog was opened again");

    m_backend->click(changeButton());
    QTRY_VERIFY(dialog->property("opened").toBool());
    for (const char* field : {"currentField", "newField", "repeatField"})
        QCOMPARE(dialog->property(field).value<QObject*>()->property("text").toString(), QString());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, FindTimeoutMs);
    m_sim->setWriteAnswerDelay(PinRegister, 0);
}

QTEST_MAIN(TestPinChangeE2e)
#include "tst_pinchange_e2e.moc"
