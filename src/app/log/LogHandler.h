#pragma once

#include "QsLogDest.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <atomic>

class ProductDb;

// The one place all diagnostic output passes through: Qt's message handler,
// which keeps the newest lines for the support log and passes warnings and
// worse on to the handler that was in force before, and the bridge that routes
// the logging kit into Qt's message system. Lives until the process exits.
class LogHandler : public QObject
{
    Q_OBJECT

public:
    static LogHandler& instance();

    // instance() is the way in. A further object shares the class-wide line
    // buffer and installs nothing a second time.
    explicit LogHandler(QObject* parent = nullptr);

    static void messageHandler(QtMsgType type, const QMessageLogContext& context,
                               const QString& message);

    // All buffered lines, oldest first, joined by line feeds.
    Q_INVOKABLE QString getLog() const;

    // The first non-null store handed over stays; later ones are ignored.
    void setProductDb(ProductDb* productDb);
    ProductDb* productDb() const { return mProductDb; }

    // Lines kept for the support log; the oldest goes when a new one comes.
    static constexpr qsizetype MaxLogLines = 100000;

private:
    void installOnce();

    // Null until the first construction; set means installation is done.
    static std::atomic<QtMessageHandler> mQtDefaultHandler;
    static QQueue<QString> mLogQueue;
    static QMutex mLogQueueMutex; // taken after the kit's lock, never before it

    // Event log state goes here, ahead of the product store.
    ProductDb* mProductDb = nullptr; // not owned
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
