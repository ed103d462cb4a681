// The firmware update page for a device behind a gateway: the page hands the
// update to the portal controller, which uploads the file to the gateway
// simulator on a real mosquitto and follows its reports. The page shows the
// progress the gateway reports and one result.
#include "devices/products/ProductsHelper.h"
#include "tests/gateway/MirrorSession.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {
const QString kGateway = QStringLiteral("c0619ab1d2e3");
// Discovery takes up to four attempts of 5 s each.
constexpr int kDiscoveryMs = 40000;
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
    GatewaySim* sim = nullptr;

    // A report of progress, then the end: exit code 0 for success.
    Q_INVOKABLE void answerUpdate(int exitCode);
    Q_INVOKABLE int updateCommands() const
    {
        int n = 0;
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
        QStandardPaths::setTestModeEnabled(true);
        quickpage::prepareApplication(QStringLiteral("tst_gatewayupdate"));
        ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        quickpage::registerDevicePageTypes();
        mReady = start();
        if (!mReady.isEmpty())
            qWarning("gateway set-up failed: %s", qPrintable(mReady));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        quickpage::prepareEngine(*engine, mColorScheme);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("MqttController"), mController.get());
        context->setContextProperty(QStringLiteral("GatewayScript"), &mScript);
        context->setContextProperty(QStringLiteral("ProductsHelper"), &mProductsHelper);
        context->setContextProperty(QStringLiteral("SetupError"), mReady);
    }

    void cleanupTestCase()
    {
        mSession.reset();
        mController.reset();
        mSim.reset();
    }

private:
    QString start()
    {
        QString error = mBroker.start();
        if (error.isEmpty())
            error = mPortal.start();
        if (!error.isEmpty())
            return error;
        mSim = GatewaySim::connected(kGateway, mBroker.tcpPort(), PortalTest::kWaitMs);
        if (!mSim)
            return QStringLiteral("the gateway simulator did not connect");
        mSim->setValue(QStringLiteral("settings/0/Settings/System/AccessLevel"), 1);
        mSim->setValue(QStringLiteral("settings/0/ProductId"), 0xA3A0);
        mSim->setScript(QStringLiteral("file-upload-single"), mSim->acceptUpload());
        mController =
            std::make_unique<PortalTest::Controller>(MqttController::AccountRestore::WhenAsked);
        mSession = std::make_unique<MirrorSession>(kGateway, mBroker.tcpPort(), mController.get());
        if (!QTest::qWaitFor([this] { return !mSession->settingsUid().isEmpty(); }, kDiscoveryMs))
            return QStringLiteral("the gateway's settings service never appeared");
        QFile image(mFiles.filePath(QStringLiteral("image.dup")));
        if (!image.open(QIODevice::WriteOnly) || image.write(QByteArray(4096, '\x5a')) != 4096)
            return QStringLiteral("no image file");
        mScript.childUid = mSession->settingsUid();
        mScript.imageFile = image.fileName();
        mScript.sim = mSim.get();
        return QString();
    }

    DesktopColorScheme mColorScheme{false};
    MosquittoBroker mBroker;
    PortalTest::Portal mPortal;
    QTemporaryDir mFiles;
    std::unique_ptr<GatewaySim> mSim;
    std::unique_ptr<PortalTest::Controller> mController;
    std::unique_ptr<MirrorSession> mSession;
    GatewayScript mScript;
    ProductsHelper mProductsHelper;
    QString mReady;
};

void GatewayScript::answerUpdate(int exitCode)
{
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

QUICK_TEST_MAIN_WITH_SETUP(tst_gatewayupdate, Setup)

#include "tst_gatewayupdate.moc"
