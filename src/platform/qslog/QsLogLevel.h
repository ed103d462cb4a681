#pragma once

namespace QsLogging {

// The numbers are part of the interface: code compares and stores them.
enum Level {
    TraceLevel = 0,
    DebugLevel = 1,
    InfoLevel = 2,
    WarnLevel = 3,
    ErrorLevel = 4,
    FatalLevel = 5,
    OffLevel = 6
};

} // namespace QsLogging
