#pragma once

#include "platform/logcore/TaggedCategory.h"

// The settings manager, settings files, their container and the settings
// sync, each line behind its class tag.
TC_DECLARE_TAGGED_CATEGORY(lcSettings, "[STMNGR]")
TC_DECLARE_TAGGED_CATEGORY(lcSettingsFile, "[STFL]")
TC_DECLARE_TAGGED_CATEGORY(lcSettingsSync, "[SSYNCH]")
TC_DECLARE_TAGGED_CATEGORY(lcFileManager, "[FMNGR]")
