// The smart-meter reader behind a gateway: the page binds the service that
// the gateway's value mirror made in the program's item tree, shows what the
// gateway simulator holds and publishes, and its settings writes reach the
// gateway over a real mosquitto.
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/gateway/GatewayPageRig.h"
#include "tests/qml/QuickTestMain.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {
const QString kGateway = QStringLiteral("c0619ab1d2f0");
constexpr int kReaderProductId = 0xC02F;
} // namespace

// What the page test reads and drives on the gateway's side.
class GatewayReader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uid MEMBER uid CONSTANT)
    Q_PROPERTY(QString harness MEMBER harness CONSTANT)

public:
    QString uid;
    QString harness;
    GatewaySim* sim = nullptr;

    // The value the gateway holds for one of the reader's paths.
    Q_INVOKABLE QVariant value(const QString& path) const
    {
        return sim->value(QStringLiteral("settings/0") + path).toVariant();
    }
    // The reader reports a new value, as a gateway publishes a change.
    Q_INVOKABLE void report(const QString& path, const QVariant& value)
    {
        const QString key = QStringLiteral("settings/0") + path;
        const QJsonValue v = QJsonValue::fromVariant(value);
        sim->setValue(key, v);
        sim->publishValue(key, QJsonDocument(QJsonObject{{QStringLiteral("value"), v}})
                                   .toJson(QJsonDocument::Compact));
    }
    // The paths the program wrote, in order.
    Q_INVOKABLE QStringList writtenPaths() const
    {
        QStringList paths;
        const QString prefix = QStringLiteral("W/%1/settings/0").arg(kGateway);
        for (const GatewaySim::Request& r : sim->dataRequests())
            if (r.topic.startsWith(prefix) && !r.topic.endsWith(QLatin1String("/Connect")))
                paths << r.topic.mid(prefix.size());
        return paths;
    }
    Q_INVOKABLE void clearWrites() { sim->clearRequests(); }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        GatewayPageRig::prepareApplication(QStringLiteral("tst_tolvikgateway"));
        mReady = start();
        if (!mReady.isEmpty())
            qWarning("gateway set-up failed: %s", qPrintable(mReady));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        mRig.prepareEngine(*engine, mReady);
        engine->rootContext()->setContextProperty(QStringLiteral("GatewayReader"), &mReader);
    }

    void cleanupTestCase()
    {
        mRig.session.reset();
        mRig.sim.reset();
    }

private:
    QString start()
    {
        QString error = mRig.startGateway(30000);
        if (!error.isEmpty())
            return error;
        // A reader with two phases wired, its portal link on and the stable
        // update channel.
        const QList<QPair<const char*, QJsonValue>> values = {
            {"ProductId", kReaderProductId},
            {"Settings/System/AccessLevel", 1},
            {"Ac/Power", 812},
            {"Ac/L1/Voltage", 229.6},
            {"Ac/L1/Current", 3.46},
            {"Ac/L2/Voltage", 231.2},
            {"Ac/Energy/Forward", 871.38},
            {"Settings/EnergyMeter/PhaseConfiguration", 4},
            {"Qpn/Enabled", 1},
            {"AutoUpdate/Enabled", 1},
            {"AutoUpdate/Feed", 0},
        };
        for (const auto& [path, value] : values)
            mRig.sim->setValue(QStringLiteral("settings/0/") + QLatin1String(path), value);
        error =
            mRig.openSession(nullptr, KxQItems::getRoot(), QStringLiteral("the reader's service"));
        if (!error.isEmpty())
            return error;
        // What the program's gateway session says of a child it reaches.
        KxQItem* service = KxQItems::getRoot()->itemGet(mRig.session->settingsUid());
        if (!service)
            return QStringLiteral("the reader's service is not in the item tree");
        service->itemGetOrCreateAndProduce(QStringLiteral("Mgmt/Connection"),
                                           QStringLiteral("MQTT"));
        service->itemGetOrCreateAndProduce(QStringLiteral("ConnectionProgress"), 1);
        service->itemGetOrCreateAndProduce(QStringLiteral("Connected"), true);
        mReader.uid = mRig.session->settingsUid();
        mReader.harness = QUrl::fromLocalFile(tcSourceFile(TC_HARNESS_QML)).toString();
        mReader.sim = mRig.sim.get();
        return QString();
    }

    GatewayPageRig mRig{kGateway};
    GatewayReader mReader;
    QString mReady;
};

int main(int argc, char** argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_tolvikgateway", TC_QUICK_TESTS_DIR, &setup);
}

#include "tst_tolvikgateway.moc"
