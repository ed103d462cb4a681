#pragma once

#include "platform/logcore/TaggedCategory.h"

// The service filter list and its filtered items log through this category.
TC_DECLARE_TAGGED_CATEGORY(lcServiceFilter, "[DMFLTR]")
