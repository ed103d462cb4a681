#pragma once

#include "platform/logcore/TaggedCategory.h"

// Debug output of the gateway and portal clients, each line behind its
// class tag.
TC_DECLARE_TAGGED_CATEGORY(lcKxGateway, "[OGATE ]")
TC_DECLARE_TAGGED_CATEGORY(lcMqttStack, "[QTMQTT]")
TC_DECLARE_TAGGED_CATEGORY(lcMqttItem, "[MQTTITEM]")
