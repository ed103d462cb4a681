#pragma once

#include <QtCore/QString>

// The device type word of a product id ("battery", "solarcharger", ...), the
// first part of a device's service uid; empty for an id in no known range.
QString getServiceType(unsigned int productId);
