// The firmware update page for a device behind a gateway: the page hands the
// update to the portal controller, which uploads the file to the gateway
// simulator on a real mosquitto and follows its reports. The page shows the
// progress the gateway reports and one result.
#include "tests/gateway/GatewayPageRig.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/qml/QuickTestMain.h"

#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

#include <memory>

// Runs a Qt Quick test against a live portal, gateway simulator and controller. Setup builds these
// in applicationAvailable, then hands the controller and the script object to QML in
// qmlEngineAvailable. A failed start does not end the run there: its reason stays in mReady and
// goes to prepareEngine. During the test, QML picks the simulator's reply through GatewayScript,
// which borrows the simulator that mRig owns.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {
const QString kGateway = QStringLiteral("c0619ab1d2e3");
} // namespace

// What the page test drives: which reply the gateway gives to the update
// and how many update commands reached it.
class GatewayScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString childUid MEMBER childUid CONSTANT)
    Q_PROPERTY(QString imageFile MEMBER imageFile CONSTANT)

public:
    QString childUid;
    QString imageFile;
    // Not owned. Setup::start() sets it as its last step and cleanupTestCase destroys its target,
    // so both invokables need a successful start and must run before the clean-up.
    GatewaySim* sim = nullptr;

    // A report of progress, then the end: exit code 0 for success.
    Q_INVOKABLE void answerUpdate(int exitCode);
    Q_INVOKABLE int updateCommands() const
    {
        int n = 0;
        // Matches the text anywhere in the payload, whatever else the request holds.
        for (const GatewaySim::Request& r : sim->rpcRequests())
            n += r.payload.contains("device-update") ? 1 : 0;
        return n;
    }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        GatewayPageRig::prepareApplication(QStringLiteral("tst_gatewayupdate"));
        mReady = start();
        if (!mReady.isEmpty())
            qWarning("gateway set-up failed: %s", qPrintable(mReady));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        mRig.prepareEngine(*engine, mReady);
        QQmlContext* context = engine->rootContext();
        // Null in QML when start() failed before it made the controller.
        context->setContextProperty(QStringLiteral("MqttController"), mController.get());
        context->setContextProperty(QStringLiteral("GatewayScript"), &mScript);
    }

    void cleanupTestCase()
    {
        // The session was opened on the controller, so it goes first. Left to the destructors,
        // mController would go before mRig and its session, since members die in reverse order of
        // declaration.
        mRig.session.reset();
        mController.reset();
        mRig.sim.reset();
    }

private:
    QString start()
    {
        QString error = mPortal.start();
        if (error.isEmpty())
            error = mRig.startGateway(PortalTest::kWaitMs);
        if (!error.isEmpty())
            return error;
        GatewaySim& sim = *mRig.sim;
        sim.setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
        sim.setValue(QStringLiteral("settings/0/ProductId"), 0xA3A0);
        // Uploads are accepted from here on, while the reply to the update command waits for
        // answerUpdate.
        sim.setScript(QStringLiteral("file-upload-single"), sim.acceptUpload());
        mController =
            std::make_unique<PortalTest::Controller>(MqttController::AccountRestore::WhenAsked);
        error = mRig.openSession(mController.get(), nullptr,
                                 QStringLiteral("the gateway's settings service"));
        if (!error.isEmpty())
            return error;
        QFile image(mFiles.filePath(QStringLiteral("image.dup")));
        // A short write counts as a failure too. The file is closed when start() returns, and
        // mFiles keeps it on disk for the upload.
        if (!image.open(QIODevice::WriteOnly) || image.write(QByteArray(4096, '\x5a')) != 4096)
            return QStringLiteral("no image file");
        mScript.childUid = mRig.session->settingsUid();
        mScript.imageFile = image.fileName();
        mScript.sim = mRig.sim.get();
        return QString();
    }

    GatewayPageRig mRig{kGateway};
    PortalTest::Portal mPortal;
    QTemporaryDir mFiles;
    std::unique_ptr<PortalTest::Controller> mController;
    GatewayScript mScript;
    // Empty means ready; otherwise it holds the reason for the failure.
    QString mReady;
};

void GatewayScript::answerUpdate(int exitCode)
{
    // The lambda runs when a request arrives, after this call has returned, so it copies exitCode.
    // With 3 the end reads status error and exitcode 3; with 0 it reads finished and has no exit
    // code.
    sim->setScript(
        QStringLiteral("device-update"), [exitCode](const QString& id, const QJsonObject&) {
            const QByteArray end = exitCode == 0 ? QByteArray(R"({"status":"finished"})")
                                                 : QByteArray(R"({"status":"error","exitcode":)") +
                                                       QByteArray::number(exitCode) + '}';
            return QList<QByteArray>{
                GatewaySim::reply(id, 0, false,
                                  R"({"status":"working","output":"<progress level=\"42.5\"/>"})"),
                GatewaySim::reply(id, 1, true, end)};
        });
}

int main(int argc, char** argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_gatewayupdate", TC_QUICK_TESTS_DIR, &setup);
}

#include "tst_gatewayupdate.moc"
