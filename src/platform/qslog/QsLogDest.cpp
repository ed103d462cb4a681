#include "platform/qslog/QsLogDest.h"

namespace QsLogging {

// Out of line so the vtable has one home.
Destination::~Destination() = default;

} // namespace QsLogging
