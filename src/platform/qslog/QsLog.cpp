/*
 * Puts the enabled prefixes before each message and hands the result to the registered
 * destinations. A Helper gathers the streamed text and its destructor calls write(), which checks
 * no level itself: the QLOG_* macros compare levels before a Helper is made. Settings are atomics
 * read without the lock; the destination list is touched only under mMutex.
 */
#include "platform/qslog/QsLog.h"

#include <QtCore/QDateTime>

namespace QsLogging {

namespace {

QString levelText(Level level)
{
    switch (level) {
    case TraceLevel:
        return QStringLiteral("TRACE");
    case DebugLevel:
        return QStringLiteral("DEBUG");
    case InfoLevel:
        return QStringLiteral("INFO ");
    case WarnLevel:
        return QStringLiteral("WARN ");
    case ErrorLevel:
        return QStringLiteral("ERROR");
    case FatalLevel:
        return QStringLiteral("FATAL");
    case OffLevel:
        break;
    }
    // Padded to five characters like the other names, so the text after it lines up.
    return QStringLiteral("OFF  ");
}

} // namespace

Logger& Logger::instance()
{
    static Logger logger;
    return logger;
}

void Logger::addDestination(DestinationPtr destination)
{
    // write() dereferences each entry unchecked, so a null must not enter the list.
    if (!destination)
        return;
    QMutexLocker lock(&mMutex);
    mDestinations.push_back(std::move(destination));
}

void Logger::setIncludeLogLevel(bool include)
{
    mIncludeLogLevel.store(include, std::memory_order_relaxed);
}

void Logger::setIncludeTimestamp(bool include)
{
    mIncludeTimestamp.store(include, std::memory_order_relaxed);
}

void Logger::setLoggingLevel(Level level)
{
    mLevel.store(level, std::memory_order_relaxed);
}

void Logger::write(const QString& text, Level level)
{
    QString message;
    if (mIncludeLogLevel.load(std::memory_order_relaxed))
        message += levelText(level) + QLatin1Char(' ');
    if (mIncludeTimestamp.load(std::memory_order_relaxed))
        message +=
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
            QLatin1Char(' ');
    message += text;

    // Taken once the text is complete and held through the loop: a slow destination delays other
    // logging threads and addDestination().
    QMutexLocker lock(&mMutex);
    for (const DestinationPtr& destination : mDestinations) {
        if (destination->isValid())
            destination->write(message, level);
    }
}

Logger::Helper::~Helper()
{
    // QDebug in its spacing mode leaves a blank after the last item; drop it
    // the way Qt's own message streams do.
    if (mStream.autoInsertSpaces() && mText.endsWith(QLatin1Char(' ')))
        mText.chop(1);
    Logger::instance().write(mText, mLevel);
}

} // namespace QsLogging
