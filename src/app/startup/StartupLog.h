#pragma once

#include "platform/logcore/TaggedCategory.h"

// The window and service runs' own lines.
TC_DECLARE_TAGGED_CATEGORY(lcMain, "[MAIN  ]")
