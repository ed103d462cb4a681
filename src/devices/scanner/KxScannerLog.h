#pragma once

#include "platform/logcore/TaggedCategory.h"

// The device scanner logs through this category.
TC_DECLARE_TAGGED_CATEGORY(lcKxScanner, "[KXDSCN]")
