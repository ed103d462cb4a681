#pragma once

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayCommands.h"
#include "gateway/GatewayMirror.h"
#include "gateway/MqttController.h"

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

#include <memory>

// The parts of a gateway session in the small, as the program's sessions
// make and wire them: the value mirror and the register commands of `host`'s
// gateway, whose device id is `gatewayId`, on one data connection to the
// broker on 127.0.0.1 that carries the published values to the mirror and
// the command results to the commands, both told when it comes up. The
// commands' update reports go to `controller` unless it is null.
inline void openSessionParts(GatewayChildHost* host, const QString& gateway, quint16 brokerPort,
                             quint16 gatewayId, MqttController* controller,
                             std::unique_ptr<GatewayMirror>& mirrorPart,
                             std::unique_ptr<GatewayCommands>& commandsPart,
                             std::unique_ptr<DbusMqttClient>& clientPart)
{
    mirrorPart = std::make_unique<GatewayMirror>(host, gateway);
    GatewayMirror* mirror = mirrorPart.get();
    mirror->setGatewayDeviceId(gatewayId);
    commandsPart = std::make_unique<GatewayCommands>(
        host, [mirror](quint16 id) { return mirror->childById(id); });
    GatewayCommands* commands = commandsPart.get();
    if (controller)
        controller->followUpdates(commands);
    clientPart = std::make_unique<DbusMqttClient>(QHostAddress(QHostAddress::LocalHost), brokerPort,
                                                  gateway);
    DbusMqttClient* c = clientPart.get();
    mirror->setDataClient(c);
    QObject::connect(c, &DbusMqttClient::received, mirror, &GatewayMirror::onDbusMqttMessage);
    QObject::connect(c, &MqttRpcClientQt::connected, mirror, [c, mirror, commands] {
        commands->setClients(nullptr, c);
        commands->setConnected(true);
        mirror->onDbusMqttConnected();
    });
    QObject::connect(c, &MqttRpcClientQt::command_result, commands, &GatewayCommands::onMqttResult);
}
