/*
 * Defines the settings log categories, whose names logging filter rules match.
 */
#include "settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "kx.settings")
Q_LOGGING_CATEGORY(lcSettingsFile, "kx.settings.file")
Q_LOGGING_CATEGORY(lcSettingsSync, "kx.settings.sync")
Q_LOGGING_CATEGORY(lcFileManager, "kx.settings.files")
