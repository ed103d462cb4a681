#pragma once

#include "app/log/ConsoleRepeats.h"
#include "app/log/LogLineBuffer.h"
#include "app/log/SupportLogSource.h"
#include "platform/qslog/QsLogDest.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

#include <atomic>

class QFile;

// The one place all diagnostic output passes through: Qt's message handler,
// which keeps the newest lines for the support log and passes warnings and
// worse on to the handler that was in force before (a repeat of what a line's
// place said last only once, see ConsoleRepeats), and the bridge that routes
// the logging kit into Qt's message system. Lives until the process exits.
//
// It also keeps the event log, the durable record of what the user did to
// devices ("EventLogV01-<start ms as 16 hex digits>.txt" files in the
// application's local data folder), and builds the support log, one
// compressed block of header, log lines, event-log files, products and
// networks. Both run on the GUI thread only.
class LogHandler : public QObject
{
    Q_OBJECT

public:
    static LogHandler& instance();

    // instance() is the way in. A further object shares the class-wide line
    // buffer and installs nothing a second time. Every object resumes the
    // event log found in the local data folder and writes a start line to it.
    explicit LogHandler(QObject* parent = nullptr);

    static void messageHandler(QtMsgType type, const QMessageLogContext& context,
                               const QString& message);

    // All buffered lines, oldest first, joined by line feeds.
    Q_INVOKABLE QString getLog() const;

    // Event log. Values reach the file unescaped: callers hide secrets
    // themselves ("****" for hidden items), and a new PIN is never written.
    Q_INVOKABLE void logEvent(const QString& serial, const QVariant& productId,
                              const QString& event, const QString& itemId,
                              const QStringList& eventData);
    Q_INVOKABLE void logSetValue(const QString& serial, const QVariant& productId,
                                 const QString& setting, const QVariant& oldValue,
                                 const QVariant& newValue);
    Q_INVOKABLE void logStartOfUpdate(const QString& serial, const QVariant& productId,
                                      const QString& itemId, const QString& oldVersion,
                                      const QString& newVersion);
    Q_INVOKABLE void logEndOfUpdate(const QString& serial, const QVariant& productId,
                                    const QString& itemId, const QVariant& result);
    Q_INVOKABLE void logPinReset(const QString& serial, const QVariant& productId,
                                 const QString& itemId);
    // The pages name no PIN; a caller that passes one has it dropped.
    Q_INVOKABLE void logPinChange(const QString& serial, const QVariant& productId,
                                  const QString& itemId, const QString& newPin = QString());
    Q_INVOKABLE void logAppToBackground(const QVariant& state);

    // Support log: the compressed block (qCompress container, level 9), and
    // the text of such a block stored in a local file (empty when the file is
    // missing or is not such a block).
    Q_INVOKABLE QByteArray getCompressedLog() const;
    Q_INVOKABLE QString readCompressedLog(const QUrl& logUrl) const;

    // How the support log reaches the product store without linking it.
    // Until this is called the products and networks sections stay empty;
    // an empty function counts as no rows.
    void setSupportLogProductSource(SupportLogProductsProvider products,
                                    SupportLogNetworksProvider networks);
    // The product name of the support-log header, from the platform helper.
    void setPlatformProductName(const QString& name) { mPlatformProductName = name; }

    // Oldest first; the last one is the file lines go to.
    QStringList eventLogFiles() const { return mEventLogFiles; }
    QString currentEventLogFile() const { return mEventLogFile; }

    // Field 1 of an event line: local ISO 8601 time with milliseconds and the
    // offset, "Z" when the offset is zero.
    static QString eventTimeText(const QDateTime& time);
    // A number formatted with the printf-style format as an unsigned 32-bit
    // value; values that are not whole numbers give their own text.
    static QString intToString(const char* format, const QVariant& value);
    // A byte array as "h'" and lower-case hex digits, anything else as text.
    static QString valueToString(const QVariant& value);

    // Lines kept for the support log; the oldest go when a new one comes and
    // either bound would be passed. The text bound keeps a chatty run from
    // holding tens of megabytes; it still spans many minutes of debug lines.
    static constexpr qsizetype MaxLogLines = 100000;
    static constexpr qsizetype MaxLogBytes = 8 * 1024 * 1024; // UTF-8 text
    // A current file larger than this gets no more lines; a new file starts.
    static constexpr qint64 MaxEventLogFileSize = 1000000;
    static constexpr int MaxEventLogFiles = 10;
    // A support log is far below this, compressed or not (its lines, event
    // files and store dumps are all capped); reading refuses anything larger.
    static constexpr qint64 MaxSupportLogSize = 256 * 1024 * 1024;

private:
    void installOnce();

    void setUpEventLog();
    bool openEventLog(QFile& file);
    void setNewEventLog();
    void writeEventLog(const QString& line);
    void removeOldestEventLogs();

    QString getProducts() const;
    QString getDararuzNetworks() const;
    QByteArray supportLogHeader() const;

    // Null until the first construction; set means installation is done.
    static std::atomic<QtMessageHandler> mQtDefaultHandler;
    // UTF-8, half the room of the same text in a QString.
    static LogLineBuffer mLogQueue;
    static QMutex mLogQueueMutex; // taken after the kit's lock, never before it
    // Under the same lock: which warnings the terminal has heard already.
    static ConsoleRepeats mConsoleRepeats;

    // Absolute path of the file name with "%1" still in it.
    QString mEventLogPathTemplate;
    QStringList mEventLogFiles; // absolute paths, oldest first
    QString mEventLogFile;      // the last of mEventLogFiles, or empty
    // Set while the current file may end inside a line: resumed from an
    // earlier run, or after a failed write.
    bool mEventLogLineMayBeOpen = false;

    SupportLogProductsProvider mSupportLogProducts;
    SupportLogNetworksProvider mSupportLogNetworks;
    bool mHasSupportLogSource = false;
    QString mPlatformProductName = QStringLiteral("Default");
};

// Hands kit messages to Qt's message system, where messageHandler() buffers
// them like any other line. Levels map to the nearest Qt type; a fatal kit
// message is reported as critical and never ends the program.
class QtDestination : public QsLogging::Destination
{
public:
    ~QtDestination() override;
    void write(const QString& message, QsLogging::Level level) override;
    bool isValid() override { return true; }
};
