#include "gateway/GatewayLog.h"

Q_LOGGING_CATEGORY(lcKxGateway, "kx.gateway")
