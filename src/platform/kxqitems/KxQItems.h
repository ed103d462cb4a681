#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

class KxQItem;

namespace KxQItems {

// The process-wide root of the item tree, created on first use and kept until
// the process ends. Its direct children are the services (one per device);
// items created directly under it are KxQItemLocal.
KXQITEMS_EXPORT KxQItem* getRoot();

} // namespace KxQItems
