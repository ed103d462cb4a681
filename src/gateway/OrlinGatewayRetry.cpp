#include "gateway/OrlinGatewayRetry.h"

#include "gateway/GatewayLog.h"
#include "gateway/MqttController.h"
#include "gateway/MqttError.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkInformation>

bool OrlinGatewayRetry::retry(int errorCode, int& retries, const std::function<void()>& reconnect,
                              const std::function<void()>& giveUp)
{
    if (errorCode != MqttError::ServerUnavailable && errorCode != MqttError::TransportInvalid &&
        errorCode != MqttError::UnknownError)
        return false;
    const int generation = mGeneration;
    if (MqttController::networkIsDown()) {
        tcWarning(lcKxGateway) << "MQTT connection failed without a network, waiting for it";
        auto* watcher = new QObject(this);
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, watcher,
                    [this, watcher, info, generation,
                     reconnect](QNetworkInformation::Reachability reachability) {
                        if (reachability != QNetworkInformation::Reachability::Online)
                            return;
                        // Once back is enough: neither a second change nor the
                        // give-up may follow.
                        disconnect(info, nullptr, watcher, nullptr);
                        watcher->deleteLater();
                        QTimer::singleShot(kNetworkBackDelayMs, this,
                                           [this, generation, reconnect] {
                                               if (generation == mGeneration)
                                                   reconnect();
                                           });
                    });
        }
        QTimer::singleShot(kNetworkWaitMs, watcher, [this, watcher, generation, giveUp] {
            watcher->deleteLater();
            if (generation == mGeneration)
                giveUp();
        });
        return true;
    }
    if (retries >= kLimit)
        return false;
    ++retries;
    tcWarning(lcKxGateway) << "MQTT connection failed, trying again" << retries << "of" << kLimit;
    QTimer::singleShot(kDelayMs, this, [this, generation, reconnect] {
        if (generation == mGeneration)
            reconnect();
    });
    return true;
}
