#include "LogHandler.h"

#include "QsLog.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>

#include <memory>

std::atomic<QtMessageHandler> LogHandler::mQtDefaultHandler{nullptr};
QQueue<QString> LogHandler::mLogQueue;
QMutex LogHandler::mLogQueueMutex;

namespace {

// "default" is left out by Qt's %{if-category}.
const char* const kMessagePattern =
    "%{if-debug}DEBUG%{endif}%{if-info}INFO %{endif}%{if-warning}WARN %{endif}"
    "%{if-critical}CRIT %{endif}%{if-fatal}FATAL%{endif} "
    "%{time yyyy-MM-ddTHH:mm:ss.zzz} "
    "%{if-category}%{category}: %{endif}%{message}";

// The BlueZ backend reports every RSSI change of every device in range; with
// the Bluetooth categories switched on these would crowd everything else out
// of the buffer.
bool isRssiNoise(const QMessageLogContext& context, const QString& message)
{
    return context.category && qstrcmp(context.category, "qt.bluetooth.bluez") == 0 &&
           message.startsWith(QLatin1String("Updating RSSI"));
}

} // namespace

LogHandler& LogHandler::instance()
{
    static LogHandler handler;
    return handler;
}

LogHandler::LogHandler(QObject* parent) : QObject(parent)
{
    installOnce();
}

void LogHandler::installOnce()
{
    if (mQtDefaultHandler.load())
        return;

    {
        QMutexLocker lock(&mLogQueueMutex);
        mLogQueue.reserve(MaxLogLines);
    }
    // Pattern before handler, so every buffered line has the same form.
    qSetMessagePattern(QString::fromLatin1(kMessagePattern));
    // Qt hands back its default handler when none was installed before.
    mQtDefaultHandler.store(qInstallMessageHandler(&LogHandler::messageHandler));

    QsLogging::Logger& logger = QsLogging::Logger::instance();
    logger.addDestination(std::make_shared<QtDestination>());
    // Qt's pattern adds level and time; the kit must not add them again.
    logger.setIncludeLogLevel(false);
    logger.setIncludeTimestamp(false);
    logger.setLoggingLevel(QsLogging::WarnLevel);
}

void LogHandler::messageHandler(QtMsgType type, const QMessageLogContext& context,
                                const QString& message)
{
    if (isRssiNoise(context, message))
        return;

    // Formatting takes Qt's own pattern lock; keep it out of ours.
    QString line = qFormatLogMessage(type, context, message);
    {
        QMutexLocker lock(&mLogQueueMutex);
        if (mLogQueue.size() >= MaxLogLines)
            mLogQueue.dequeue();
        mLogQueue.enqueue(std::move(line));
    }

    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        // Null only in the instant between installing and storing it.
        if (QtMessageHandler previous = mQtDefaultHandler.load())
            previous(type, context, message);
    }
}

QString LogHandler::getLog() const
{
    QStringList lines;
    {
        QMutexLocker lock(&mLogQueueMutex);
        lines = mLogQueue; // shared copy; the join happens unlocked
    }
    return lines.join(QLatin1Char('\n'));
}

void LogHandler::setProductDb(ProductDb* productDb)
{
    if (!mProductDb)
        mProductDb = productDb;
}

QtDestination::~QtDestination() = default;

void QtDestination::write(const QString& message, QsLogging::Level level)
{
    const QMessageLogger logger(nullptr, 0, nullptr, "default");
    // The text goes in as an argument, never as the format: it may hold '%'.
    const QByteArray text = message.toUtf8();
    switch (level) {
    case QsLogging::TraceLevel:
    case QsLogging::DebugLevel:
        logger.debug("%s", text.constData());
        break;
    case QsLogging::InfoLevel:
        logger.info("%s", text.constData());
        break;
    case QsLogging::WarnLevel:
        logger.warning("%s", text.constData());
        break;
    case QsLogging::ErrorLevel:
    case QsLogging::FatalLevel:
        logger.critical("%s", text.constData());
        break;
    case QsLogging::OffLevel:
        break;
    }
}
