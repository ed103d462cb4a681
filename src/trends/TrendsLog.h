#pragma once

#include "platform/logcore/TaggedCategory.h"

// The trends manager and the parts that fetch, decode, time and back up.
TC_DECLARE_TAGGED_CATEGORY(lcTrends, "[TRENDS]")
