#include "MqttController.h"

#include "PortalEndpoints.h"

#include <TcVersion.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>

#include <memory>

namespace {

struct Instance
{
    QMutex mutex;
    std::unique_ptr<MqttController> controller;
    bool ended = false;
};

Instance& instance()
{
    static Instance i;
    return i;
}

} // namespace

MqttController* MqttController::getInstance()
{
    Instance& i = instance();
    QMutexLocker lock(&i.mutex);
    if (!i.controller && !i.ended)
        i.controller.reset(new MqttController);
    return i.controller.get();
}

void MqttController::shutdown()
{
    std::unique_ptr<MqttController> ending;
    {
        Instance& i = instance();
        QMutexLocker lock(&i.mutex);
        i.ended = true;
        ending = std::move(i.controller);
    }
}

MqttController::MqttController(QObject* parent) : QObject(parent) {}

MqttController::~MqttController() = default;

void MqttController::setIsBusy(bool busy)
{
    mIsBusy = busy;
    emit isBusyStatusChanged();
}

void MqttController::setUpdateBusy(bool busy)
{
    mUpdateBusy = busy;
    emit updateBusyStatusChanged();
}

void MqttController::setDeviceUpdateProgress(float percent)
{
    mDeviceUpdateProgress = percent;
    emit deviceUpdateProgressChanged();
}

void MqttController::setDeviceUpdateResult(const QVariant& result)
{
    mDeviceUpdateResult = result;
    emit deviceUpdateResultChanged();
}

void MqttController::setJd2ZntState(int state)
{
    mJd2ZntState = state;
    emit jd2ZntStateChanged();
}

void MqttController::setJd2ZntError(int error)
{
    mJd2ZntError = error;
    emit jd2ZntErrorChanged();
}

MqttController::QpnEnvironment MqttController::effectiveQpnEnvironment() const
{
    return qpnEnvironment() == QpnEnvironmentAutomatic ? QpnEnvironmentProduction
                                                       : qpnEnvironment();
}

QString MqttController::qpnApiHost() const
{
    return PortalEndpoints::apiBase(effectiveQpnEnvironment());
}

QString MqttController::qpnWebHost() const
{
    return PortalEndpoints::webBase(effectiveQpnEnvironment());
}

QString MqttController::acceptanceUser() const
{
    return mSettings.value(QLatin1String(kSettingAcceptanceUser)).toString();
}

QUrl MqttController::buildUrl(const QString& path) const
{
    return QUrl(qpnApiHost() + path, QUrl::TolerantMode);
}

QUrl MqttController::qpnWebUrl(const QString& path, bool allowBeta) const
{
    const QString fullPath = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QString base = !allowBeta && qpnEnvironment() == QpnEnvironmentAutomatic
                             ? PortalEndpoints::webBase(QpnEnvironmentProduction)
                             : qpnWebHost();
    QUrl url(base + fullPath, QUrl::TolerantMode);
    QUrlQuery query(url);
    // The version without its leading "v".
    query.addQueryItem(QStringLiteral("tc_version"), QString::fromLatin1(TcVersion::kText).mid(1));
    url.setQuery(query);
    return url;
}

void MqttController::qpnSignIn()
{
    openInBrowser(QUrl(PortalEndpoints::webBase(QpnEnvironmentProduction) +
                           QStringLiteral("/tamselo-connect-login"),
                       QUrl::TolerantMode));
}

void MqttController::qpnSignUp()
{
    openInBrowser(QUrl(PortalEndpoints::webBase(QpnEnvironmentProduction) +
                           QStringLiteral("/tamselo-connect-register"),
                       QUrl::TolerantMode));
}

void MqttController::openInBrowser(const QUrl& url)
{
    // A desktop without a browser is not reported: the call just returns.
    QDesktopServices::openUrl(url);
}
