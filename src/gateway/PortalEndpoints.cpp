/*
 * Answers where the portal, its brokers and the console builds are found, from built-in defaults
 * in one shared record that the test hooks can overwrite. A mutex guards the record, and callers
 * get copies of its texts. Beta and acceptance addresses come straight from the constant tables;
 * only the production pair can be replaced. The broker authority starts as PEM text, and
 * brokerTrustStore() turns it into a file whose path it remembers.
 */
#include "gateway/PortalEndpoints.h"

#include "gateway/GatewayLog.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStandardPaths>

namespace {

// Reserved example names stand in until a deployment sets its own. The web
// hosts lie under the organisation domain: the portal web views recognise the
// portal's sign-in form as a page of that domain.
constexpr const char* kDefaultMqttRpcHost = "mqtt-rpc.example.net";
constexpr const char* kGuiBundleRoot = "https://updates.example.net/orlin-gui";
// In the order baseIndex() returns: production, beta, acceptance. The web bases below must keep
// the same order.
constexpr const char* kApiBases[] = {"https://api.portal.tamselo.example/v2",
                                     "https://api.beta.portal.tamselo.example/v2",
                                     "https://api.acceptance.portal.tamselo.example/v2"};
constexpr const char* kWebBases[] = {"https://portal.tamselo.example",
                                     "https://beta.portal.tamselo.example",
                                     "https://acceptance.portal.tamselo.example"};

int baseIndex(int environment)
{
    // 2 gives 1 and 3 gives 2; 0, 1 or an unknown 7 give 0, so the index stays within both tables.
    return environment == 2 ? 1 : environment == 3 ? 2 : 0;
}

struct Endpoints
{
    QMutex mutex;
    QString mqttRpcHost = QString::fromLatin1(kDefaultMqttRpcHost);
    QString productionApiBase = QString::fromLatin1(kApiBases[0]);
    QString productionWebBase = QString::fromLatin1(kWebBases[0]);
    QByteArray brokerCaPem;
    QString brokerTrustStore;
    QString guiBundleRoot = QString::fromLatin1(kGuiBundleRoot);
};

Endpoints& endpoints()
{
    static Endpoints e;
    return e;
}

QByteArray builtInBrokerCa()
{
    QFile file(QStringLiteral(":/gateway/portal-broker-ca.pem"));
    // Empty when the built-in resource cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

namespace PortalEndpoints {

QString apiBase(int environment)
{
    const int index = baseIndex(environment);
    QMutexLocker lock(&endpoints().mutex);
    return index == 0 ? endpoints().productionApiBase : QString::fromLatin1(kApiBases[index]);
}

QString webBase(int environment)
{
    const int index = baseIndex(environment);
    QMutexLocker lock(&endpoints().mutex);
    return index == 0 ? endpoints().productionWebBase : QString::fromLatin1(kWebBases[index]);
}

QString mqttRpcHost()
{
    QMutexLocker lock(&endpoints().mutex);
    return endpoints().mqttRpcHost;
}

QString brokerTrustStore()
{
    Endpoints& e = endpoints();
    // Held until the file is written, so two threads cannot write it at once. The mutex is not
    // recursive: calling brokerCaPem() from here would deadlock, hence the direct read of the
    // field below.
    QMutexLocker lock(&e.mutex);
    // The path starts out empty, so the first call in each run writes the file anew, whatever an
    // earlier run left. A file deleted since is written again too.
    if (!e.brokerTrustStore.isEmpty() && QFile::exists(e.brokerTrustStore))
        return e.brokerTrustStore;
    const QByteArray pem = e.brokerCaPem.isEmpty() ? builtInBrokerCa() : e.brokerCaPem;
    // The library reads the authority from a file: one of our own, readable
    // only by this user, so nobody can slip another authority in.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/portal-broker-ca.pem");
    QString error;
    if (!wholefile::write(path, pem, &error)) {
        qCWarning(lcKxGateway) << "Broker authority could not be written to" << path << error;
        // The new path is not remembered, so the next call tries again. Callers must handle an
        // empty path.
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    e.brokerTrustStore = path;
    return path;
}

QByteArray brokerCaPem()
{
    QMutexLocker lock(&endpoints().mutex);
    return endpoints().brokerCaPem.isEmpty() ? builtInBrokerCa() : endpoints().brokerCaPem;
}

QString guiBundleRoot()
{
    QMutexLocker lock(&endpoints().mutex);
    return endpoints().guiBundleRoot;
}

namespace testing {

void setProductionBases(const QString& api, const QString& web)
{
    QMutexLocker lock(&endpoints().mutex);
    endpoints().productionApiBase = api;
    endpoints().productionWebBase = web;
}

void setMqttRpcHost(const QString& host)
{
    QMutexLocker lock(&endpoints().mutex);
    endpoints().mqttRpcHost = host;
}

void setBrokerCaPem(const QByteArray& pem)
{
    QMutexLocker lock(&endpoints().mutex);
    endpoints().brokerCaPem = pem;
    // Forgets the file made from the former PEM; otherwise brokerTrustStore() would go on
    // returning it while it exists.
    endpoints().brokerTrustStore.clear();
}

void setGuiBundleRoot(const QString& root)
{
    QMutexLocker lock(&endpoints().mutex);
    endpoints().guiBundleRoot = root;
}

} // namespace testing

} // namespace PortalEndpoints
