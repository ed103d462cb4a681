#pragma once

#include <QtCore/QLoggingCategory>

// The bus-interface layer logs through this category, each line led by "[KXBUSIF]".
Q_DECLARE_LOGGING_CATEGORY(lcKxbusInterface)
