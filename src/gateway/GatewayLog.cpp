/*
 * Defines the logging categories; the rule "kx.gateway*" matches all three.
 */
#include "gateway/GatewayLog.h"

Q_LOGGING_CATEGORY(lcKxGateway, "kx.gateway")
Q_LOGGING_CATEGORY(lcMqttStack, "kx.gateway.mqtt")
Q_LOGGING_CATEGORY(lcMqttItem, "kx.gateway.mqttitem")
