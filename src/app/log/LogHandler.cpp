#include "app/log/LogHandler.h"

#include "TcVersion.h"
#include "app/log/LogTimeStamp.h"
#include "platform/qslog/QsLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMutexLocker>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <cmath>
#include <memory>

std::atomic<QtMessageHandler> LogHandler::mQtDefaultHandler{nullptr};
LogLineBuffer LogHandler::mLogQueue(MaxLogLines, MaxLogBytes);
ConsoleRepeats LogHandler::mConsoleRepeats;
QMutex LogHandler::mLogQueueMutex;

// The log files' own housekeeping.
Q_LOGGING_CATEGORY(lcLogFiles, "kx.app.log")

namespace {

// "default" is left out by Qt's %{if-category}. What is passed on to the
// previous handler is printed in this form; buffered lines take the same
// form from bufferedLine().
const char* const kMessagePattern =
    "%{if-debug}DEBUG%{endif}%{if-info}INFO %{endif}%{if-warning}WARN %{endif}"
    "%{if-critical}CRIT %{endif}%{if-fatal}FATAL%{endif} "
    "%{time yyyy-MM-ddTHH:mm:ss.zzz} "
    "%{if-category}%{category}: %{endif}%{message}";

QByteArrayView levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO ";
    case QtWarningMsg:
        return "WARN ";
    case QtCriticalMsg:
        return "CRIT ";
    case QtFatalMsg:
        return "FATAL";
    }
    return "     ";
}

// The message pattern's line in UTF-8, built here rather than by Qt's
// formatter, whose time field asks the C library for the local time on
// every line. Exactly as long as its text: the conversion alone would leave
// room for three bytes a character.
QByteArray bufferedLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArrayView category(context.category);
    const bool named = !category.isEmpty() && category != "default";
    const QByteArray text = message.toUtf8();
    const QByteArray time = LogTimeStamp::text(QDateTime::currentMSecsSinceEpoch());
    QByteArray line;
    line.reserve(levelWord(type).size() + 1 + time.size() + 1 + (named ? category.size() + 2 : 0) +
                 text.size());
    line += levelWord(type);
    line += ' ';
    line += time;
    line += ' ';
    if (named) {
        line += category;
        line += ": ";
    }
    line += text;
    return line;
}

// The BlueZ backend reports every RSSI change of every device in range; with
// the Bluetooth categories switched on these would crowd everything else out
// of the buffer.
bool isRssiNoise(const QMessageLogContext& context, const QString& message)
{
    return context.category && qstrcmp(context.category, "qt.bluetooth.bluez") == 0 &&
           message.startsWith(QLatin1String("Updating RSSI"));
}

const char* const kEventLogFileName = "EventLogV01-%1.txt";

QString quoted(const QString& field)
{
    return QLatin1String(",\"") + field + QLatin1Char('"');
}

// "=== <name> <equals>\n", after the line feeds that end the section before.
QByteArray sectionMarker(const char* name, int lineFeedsBefore, int equalsSigns)
{
    return QByteArray(lineFeedsBefore, '\n') + "=== " + name + ' ' + QByteArray(equalsSigns, '=') +
           '\n';
}

// Padded on the right, never cut.
QString column(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

const QString kTableRule(99, QLatin1Char('-'));

// True for a missing or empty file too: there is no line to end.
bool endsWithLineFeed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return true;
    char last = 0;
    return !file.seek(file.size() - 1) || !file.getChar(&last) || last == '\n';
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
    // After the handler, so the set-up messages are buffered like any other.
    setUpEventLog();
}

void LogHandler::installOnce()
{
    if (mQtDefaultHandler.load())
        return;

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

    const bool forTerminal = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    // Formatted before taking the lock, which covers only the queue and the
    // terminal's repeats.
    const QByteArray line = bufferedLine(type, context, message);
    bool say = false;
    {
        QMutexLocker lock(&mLogQueueMutex);
        mLogQueue.append(line);
        say = forTerminal && (type == QtFatalMsg ||
                              mConsoleRepeats.shouldSay(QByteArrayView(context.category), message));
    }

    if (say) {
        // Null only in the instant between installing and storing it.
        if (QtMessageHandler previous = mQtDefaultHandler.load())
            previous(type, context, message);
    }
}

QString LogHandler::getLog() const
{
    LogLineBuffer lines(0, 0);
    {
        QMutexLocker lock(&mLogQueueMutex);
        lines = mLogQueue; // shared copy; the join happens unlocked
    }
    return QString::fromUtf8(lines.joined());
}

void LogHandler::setSupportLogProductSource(SupportLogProductsProvider products,
                                            SupportLogNetworksProvider networks)
{
    mSupportLogProducts = std::move(products);
    mSupportLogNetworks = std::move(networks);
    mHasSupportLogSource = true;
}

// ---- Event log ---------------------------------------------------------------------------------

void LogHandler::setUpEventLog()
{
    const QString folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    // Without a data folder the lines would land in the file-system root;
    // the template stays empty and every line fails to open instead.
    if (!folder.isEmpty()) {
        mEventLogPathTemplate = folder + QLatin1Char('/') + QLatin1String(kEventLogFileName);
        QDir().mkpath(folder);

        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("EventLogV01-*.txt")},
                                       QDir::Files | QDir::Readable | QDir::Writable, QDir::Name);
        for (const QFileInfo& info : found)
            mEventLogFiles.append(info.absoluteFilePath());
    }

    if (!mEventLogFiles.isEmpty()) {
        qCDebug(lcLogFiles) << "Found previous event logs" << mEventLogFiles;
        removeOldestEventLogs();
        // A new run goes on with the newest file; the size check of the
        // first line decides whether it still takes lines.
        mEventLogFile = mEventLogFiles.last();
        mEventLogLineMayBeOpen = true;
    } else {
        qCDebug(lcLogFiles) << "No previous event logs found";
        setNewEventLog();
    }

    logEvent(QString(), QVariant(), QStringLiteral("StartOfTamseloConnect"), QString(), {});
}

bool LogHandler::openEventLog(QFile& file)
{
    file.setFileName(mEventLogFile);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void LogHandler::setNewEventLog()
{
    if (mEventLogPathTemplate.isEmpty())
        return;
    mEventLogLineMayBeOpen = false;
    // Zero-padded, so name order is time order.
    const QString path =
        mEventLogPathTemplate.arg(QDateTime::currentMSecsSinceEpoch(), 16, 16, QLatin1Char('0'));
    mEventLogFiles.append(path);
    mEventLogFile = path;
    qCDebug(lcLogFiles) << "New event log file name" << path;
}

void LogHandler::writeEventLog(const QString& line)
{
    const QFileInfo current(mEventLogFile);
    if (!mEventLogFile.isEmpty() && current.size() > MaxEventLogFileSize) {
        qCDebug(lcLogFiles) << "Starting a new file because the current size too large:"
                            << current.size();
        setNewEventLog();
    }

    QFile file;
    if (!openEventLog(file)) {
        // The line is lost; deleting files now could leave no log at all.
        qCWarning(lcLogFiles) << "Error opening event log" << file.fileName();
        return;
    }
    QByteArray bytes = line.toUtf8();
    // A line cut short (a failed write, a run that ended mid-line) would
    // otherwise swallow the start of this one.
    if (mEventLogLineMayBeOpen && !endsWithLineFeed(file.fileName()))
        bytes.prepend('\n');
    // Flushed here so a full disk shows up as a failed write, not silently
    // at close.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        qCCritical(lcLogFiles) << "Error writing event" << line;
    mEventLogLineMayBeOpen = !written;
    file.close();

    removeOldestEventLogs();
}

void LogHandler::removeOldestEventLogs()
{
    while (mEventLogFiles.size() > MaxEventLogFiles) {
        const QString oldest = mEventLogFiles.takeFirst();
        qCDebug(lcLogFiles) << "Too much event log file. Removing the oldest" << oldest;
        QFile::remove(oldest); // a file that stays is only disk space
    }
}

QString LogHandler::eventTimeText(const QDateTime& time)
{
    QString text = time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    const int offset = time.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = std::abs(offset) / 60;
    return text + QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString LogHandler::intToString(const char* format, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Two's complement wrap: minus one becomes FFFFFFFF.
        return QString::asprintf(format, quint32(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Only whole numbers a 64-bit integer can hold: converting anything
        // beyond that is undefined, so it keeps its text like a fraction.
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (std::isfinite(number) && std::trunc(number) == number && number >= -limit &&
            number < limit)
            return QString::asprintf(format, quint32(quint64(qint64(number))));
        break;
    }
    default:
        break;
    }
    return value.toString();
}

QString LogHandler::valueToString(const QVariant& value)
{
    qCDebug(lcLogFiles) << "settingToString: Trying to convert to string:" << value
                        << value.typeId() << value.typeName();
    if (value.typeId() == QMetaType::QByteArray)
        return QLatin1String("h'") + QString::fromLatin1(value.toByteArray().toHex());
    return value.toString();
}

void LogHandler::logEvent(const QString& serial, const QVariant& productId, const QString& event,
                          const QString& itemId, const QStringList& eventData)
{
    // Nothing is escaped: the reader splits on the quotes it expects.
    QString line = eventTimeText(QDateTime::currentDateTime());
    line += quoted(QLatin1String(TcVersion::kText));
    line += quoted(serial);
    line += quoted(intToString("0x%04X", productId));
    line += quoted(event);
    line += quoted(itemId);
    for (const QString& data : eventData)
        line += quoted(data);
    line += QLatin1Char('\n');
    writeEventLog(line);
}

void LogHandler::logSetValue(const QString& serial, const QVariant& productId,
                             const QString& setting, const QVariant& oldValue,
                             const QVariant& newValue)
{
    logEvent(serial, productId, QStringLiteral("SetValue"), setting,
             {valueToString(oldValue), valueToString(newValue)});
}

void LogHandler::logStartOfUpdate(const QString& serial, const QVariant& productId,
                                  const QString& itemId, const QString& oldVersion,
                                  const QString& newVersion)
{
    logEvent(serial, productId, QStringLiteral("StartOfUpdate"), itemId, {oldVersion, newVersion});
}

void LogHandler::logEndOfUpdate(const QString& serial, const QVariant& productId,
                                const QString& itemId, const QVariant& result)
{
    logEvent(serial, productId, QStringLiteral("EndOfUpdate"), itemId,
             {intToString("0x%X", result)});
}

void LogHandler::logPinReset(const QString& serial, const QVariant& productId,
                             const QString& itemId)
{
    logEvent(serial, productId, QStringLiteral("PinReset"), itemId, {});
}

void LogHandler::logPinChange(const QString& serial, const QVariant& productId,
                              const QString& itemId, const QString& newPin)
{
    // The event is that the PIN changed; the PIN itself never reaches a log.
    Q_UNUSED(newPin)
    logEvent(serial, productId, QStringLiteral("PinChange"), itemId, {});
}

void LogHandler::logAppToBackground(const QVariant& state)
{
    logEvent(QString(), QVariant(), QStringLiteral("AppToBackground"), QString(),
             {state.toString()});
}

// ---- Support log -------------------------------------------------------------------------------

QByteArray LogHandler::supportLogHeader() const
{
    QSizeF screenSize;
    qreal physicalDpi = 0;
    qreal logicalDpi = 0;
    qreal pixelRatio = 0;
    // The service run has no screens; its header shows zeros instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            screenSize = screen->availableSize();
            physicalDpi = screen->physicalDotsPerInch();
            logicalDpi = screen->logicalDotsPerInch();
            pixelRatio = screen->devicePixelRatio();
        }
    }
    auto number = [](qreal value) {
        return QString::number(value, 'g', 6);
    };

    QString header;
    header += QStringLiteral("TamseloConnect version: %1\n").arg(QLatin1String(TcVersion::kText));
    header += QStringLiteral("Built with Qt %1 running on %2\n")
                  .arg(QLatin1String(QT_VERSION_STR), QLatin1String(qVersion()));
    header +=
        QStringLiteral("Built on %1 at %2\n").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
    header += QStringLiteral("Built on %1 architecture, running on %2\n")
                  .arg(QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture());
    header += QStringLiteral("Product name: %1\n").arg(mPlatformProductName);
    header += QStringLiteral("Version: %1\n").arg(QSysInfo::prettyProductName());
    header += QStringLiteral("Screen size: %1 %2\n")
                  .arg(number(screenSize.width()), number(screenSize.height()));
    header += QStringLiteral("Physical DPI: %1\n").arg(number(physicalDpi));
    header += QStringLiteral("Logical DPI: %1\n").arg(number(logicalDpi));
    header += QStringLiteral("Device Pixel ratio:: %1\n").arg(number(pixelRatio));
    return header.toUtf8();
}

QString LogHandler::getProducts() const
{
    if (!mHasSupportLogSource)
        return QString();
    // Concatenated, not chained arg(): a '%' in a stored name must stay text.
    QString text = column(QStringLiteral("Name"), 35) + QLatin1String(" | ") +
                   column(QStringLiteral("Custom name"), 28) + QLatin1String(" | ") +
                   column(QStringLiteral("PID"), 8) + QLatin1String(" | ") +
                   column(QStringLiteral("Serial"), 12) + QLatin1Char('\n') + kTableRule;
    const QList<SupportLogProduct> products =
        mSupportLogProducts ? mSupportLogProducts() : QList<SupportLogProduct>();
    for (const SupportLogProduct& product : products) {
        text += QLatin1Char('\n') + column(product.tableName, 35) + QLatin1String(" | ") +
                column(product.storedName, 28) + QLatin1String(" | ") +
                column(QString::asprintf("0x%04X", unsigned(product.productId)), 8) +
                QLatin1String(" | ") + column(product.serial, 12);
    }
    return text;
}

QString LogHandler::getDararuzNetworks() const
{
    if (!mHasSupportLogSource)
        return QString();
    QString text = column(QStringLiteral("Id"), 4) + QLatin1String(" | ") +
                   column(QStringLiteral("Key"), 32) + QLatin1String(" | ") +
                   QLatin1String("Name\n") + kTableRule;
    const QList<SupportLogNetwork> networks =
        mSupportLogNetworks ? mSupportLogNetworks() : QList<SupportLogNetwork>();
    // The key column stays blank: a network key never leaves the store.
    const QString noKey(32, QLatin1Char(' '));
    for (const SupportLogNetwork& network : networks) {
        text += QLatin1Char('\n') + column(network.networkId, 4) + QLatin1String(" | ") + noKey +
                QLatin1String(" | ") + network.networkName;
    }
    return text;
}

QByteArray LogHandler::getCompressedLog() const
{
    QByteArray text = sectionMarker("LogHeaderV01", 0, 90);
    text += supportLogHeader();

    text += sectionMarker("LogLinesV01", 0, 90);
    text += getLog().toUtf8();

    text += sectionMarker("EventLogV01", 1, 90);
    for (const QString& path : mEventLogFiles) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            text += file.readAll();
            file.close();
        } else {
            text += QStringLiteral("Error opening event log %1\n").arg(path).toUtf8();
        }
    }

    text += sectionMarker("ProductDbV01", 1, 90);
    text += getProducts().toUtf8();

    text += sectionMarker("NetworkingDbV01", 2, 87);
    text += getDararuzNetworks().toUtf8();

    return qCompress(text, 9);
}

QString LogHandler::readCompressedLog(const QUrl& logUrl) const
{
    // Only files on this machine; any other address is not a stored log.
    if (!logUrl.isLocalFile())
        return QString();
    QFile file(logUrl.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcLogFiles) << "Support log not readable:" << file.fileName();
        return QString();
    }
    // The block starts with the size it claims to uncompress to, and
    // qUncompress allocates that much before it reads a byte: a few bytes
    // of a foreign or damaged file must not ask for gigabytes.
    if (file.size() > MaxSupportLogSize) {
        qCWarning(lcLogFiles) << "Support log too large:" << file.fileName();
        return QString();
    }
    const QByteArray data = file.readAll();
    file.close();
    if (data.size() < 4) {
        qCWarning(lcLogFiles) << "Not a support log:" << file.fileName();
        return QString();
    }
    const quint32 declared = (quint32(quint8(data.at(0))) << 24) |
                             (quint32(quint8(data.at(1))) << 16) |
                             (quint32(quint8(data.at(2))) << 8) | quint32(quint8(data.at(3)));
    if (declared > quint32(MaxSupportLogSize)) {
        qCWarning(lcLogFiles) << "Support log declares" << declared
                              << "bytes, more than a report holds:" << file.fileName();
        return QString();
    }
    const QByteArray text = qUncompress(data);
    if (text.isEmpty())
        qCWarning(lcLogFiles) << "Not a support log:" << file.fileName();
    return QString::fromUtf8(text);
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
