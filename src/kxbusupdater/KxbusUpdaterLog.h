#pragma once

#include "platform/logcore/TaggedCategory.h"

// The bus updater and its firmware finder.
TC_DECLARE_TAGGED_CATEGORY(lcKxbusUpdater, "[KXBUSUPD]")
TC_DECLARE_TAGGED_CATEGORY(lcKxbusUpdateFinder, "[KXBUSUPDFND]")
