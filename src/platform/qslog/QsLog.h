#pragma once

#include "platform/qslog/QsLogDest.h"
#include "platform/qslog/QsLogLevel.h"

#include <QtCore/QDebug>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <atomic>
#include <vector>

namespace QsLogging {

// Process-wide leveled logger. Messages are delivered synchronously on the
// logging thread to every valid destination, one message at a time under the
// logger's lock (so destinations never run concurrently with each other).
class Logger
{
public:
    static Logger& instance();

    void addDestination(DestinationPtr destination);
    // Prefixes added to each message; both are on until switched off.
    void setIncludeLogLevel(bool include);
    void setIncludeTimestamp(bool include);
    void setLoggingLevel(Level level);
    // Lock-free, so a suppressed message costs one comparison.
    Level loggingLevel() const { return Level(mLevel.load(std::memory_order_relaxed)); }

    // Collects one message and delivers it when it goes out of scope, at the
    // end of the statement of a QLOG_* macro. The stream is a plain QDebug
    // over a string, with QDebug's usual formatting: a blank between streamed
    // items and quotes around strings, and no trailing blank. Use
    // .noquote().nospace() on it to pass a text through exactly as it is.
    class Helper
    {
    public:
        explicit Helper(Level level) : mLevel(level), mStream(&mText) {}
        ~Helper();
        Helper(const Helper&) = delete;
        Helper& operator=(const Helper&) = delete;

        QDebug& stream() { return mStream; }

    private:
        Level mLevel;
        QString mText;
        QDebug mStream;
    };

private:
    Logger() = default;
    void write(const QString& text, Level level);

    std::atomic<int> mLevel{InfoLevel};
    std::atomic<bool> mIncludeLogLevel{true};
    std::atomic<bool> mIncludeTimestamp{true};
    QMutex mMutex; // guards mDestinations and serialises delivery
    std::vector<DestinationPtr> mDestinations;
};

} // namespace QsLogging

// The empty branch keeps the stream, and every operator<< after the macro,
// from running at all when the level is suppressed; the if/else form also
// stays safe inside an unbraced if of the caller.
#define QLOG_AT_LEVEL_(level)                                                                      \
    if (QsLogging::Logger::instance().loggingLevel() > (level)) {                                  \
    } else                                                                                         \
        QsLogging::Logger::Helper(level).stream()

#define QLOG_TRACE() QLOG_AT_LEVEL_(QsLogging::TraceLevel)
#define QLOG_DEBUG() QLOG_AT_LEVEL_(QsLogging::DebugLevel)
#define QLOG_INFO() QLOG_AT_LEVEL_(QsLogging::InfoLevel)
#define QLOG_WARN() QLOG_AT_LEVEL_(QsLogging::WarnLevel)
#define QLOG_ERROR() QLOG_AT_LEVEL_(QsLogging::ErrorLevel)
#define QLOG_FATAL() QLOG_AT_LEVEL_(QsLogging::FatalLevel)
