#pragma once

#include "platform/qslog/QsLogLevel.h"

#include <QtCore/QString>

#include <memory>

namespace QsLogging {

// A receiver of finished kit messages. The logger calls write() on the thread
// that logged, while it holds its own lock: an implementation must not log
// through the kit again.
class Destination
{
public:
    virtual ~Destination();
    virtual void write(const QString& message, Level level) = 0;
    // Invalid destinations are skipped at delivery time.
    virtual bool isValid() = 0;
};

// The logger shares ownership of its destinations with whoever created them.
using DestinationPtr = std::shared_ptr<Destination>;

} // namespace QsLogging
