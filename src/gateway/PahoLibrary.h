#pragma once

#include <MQTTAsync.h>

// The functions of the C MQTT client library that the connections call,
// bound when the first connection is made: the library, and the TLS library
// it brings, were mapped and bound at every start, though most runs reach no
// gateway or portal broker.
struct PahoLibrary
{
    decltype(&MQTTAsync_create) create = nullptr;
    decltype(&MQTTAsync_setCallbacks) setCallbacks = nullptr;
    decltype(&MQTTAsync_connect) connect = nullptr;
    decltype(&MQTTAsync_isConnected) isConnected = nullptr;
    decltype(&MQTTAsync_disconnect) disconnect = nullptr;
    decltype(&MQTTAsync_destroy) destroy = nullptr;
    decltype(&MQTTAsync_subscribe) subscribe = nullptr;
    decltype(&MQTTAsync_unsubscribe) unsubscribe = nullptr;
    decltype(&MQTTAsync_send) send = nullptr;
    decltype(&MQTTAsync_freeMessage) freeMessage = nullptr;
    decltype(&MQTTAsync_free) free = nullptr;

    // The library, loaded with the first call; null when it cannot be loaded
    // or lacks one of the functions. Safe from any thread.
    static const PahoLibrary* get();
};
