#pragma once

#include <QtCore/QLoggingCategory>

// Settings files, their container and the settings manager.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
