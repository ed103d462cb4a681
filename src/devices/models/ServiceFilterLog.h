#pragma once

#include <QtCore/QLoggingCategory>

// The service filter list and its filtered items log through this category,
// each line led by "[DMFLTR]".
Q_DECLARE_LOGGING_CATEGORY(lcServiceFilter)
