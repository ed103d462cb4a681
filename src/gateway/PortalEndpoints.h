#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Where the portal and its brokers are, and which authorities they are
// trusted by. The values are deployment configuration built into the
// program; only tests replace them (through the test hooks below, which no
// setting, argument or environment variable of the program reaches).
namespace PortalEndpoints {

// The portal's REST API base ("https://<host>/v2") and web site base
// ("https://<host>") of an environment: 2 beta, 3 acceptance, anything else
// production. Neither ends with "/".
QString apiBase(int environment);
QString webBase(int environment);

// Host of the portal's default MQTT-RPC broker.
QString mqttRpcHost();
// A private PEM file holding the portal broker's authority, written on first
// use; the brokers of the portal are trusted by it alone.
QString brokerTrustStore();
// The PEM text of the portal broker's authority.
QByteArray brokerCaPem();
// The update server's folder of gateway console builds, one folder per
// build digest below it; ends without "/".
QString guiBundleRoot();

namespace testing {
// The production pair; tests point it at their own portal.
void setProductionBases(const QString& apiBase, const QString& webBase);
void setMqttRpcHost(const QString& host);
void setBrokerCaPem(const QByteArray& pem);
void setGuiBundleRoot(const QString& root);
} // namespace testing

} // namespace PortalEndpoints
