# The remote console's MQTT path: the packet codec, the upstream connection to
# a gateway's or the portal's broker, the loopback broker with its client
# sessions and the websocket bridge in front of it.
find_package(Qt6 REQUIRED COMPONENTS Network WebSockets)
tc_add_library(kx_consolebroker
    console/MqttBrokerTarget.h
    console/MqttPacket.cpp
    console/MqttPacket.h
    console/BrokerLog.h
    console/MqttUpstream.cpp
    console/MqttUpstream.h
    console/LocalMqttBridge.cpp
    console/LocalMqttBridge.h
    console/MqttSession.cpp
    console/MqttSession.h
    console/MqttWsBridge.cpp
    console/MqttWsBridge.h)
target_link_libraries(kx_consolebroker PUBLIC kx_logcore Qt6::Core Qt6::Network Qt6::WebSockets)
tc_layer(kx_consolebroker gateway)
