/*
 * Drives the process-wide logger through its QLOG macros and checks what reaches two recording
 * destinations: level filtering, exact text, prefixes, the delivering thread and one-at-a-time
 * delivery. The destinations are registered once and outlive every test, so init() empties the two
 * valid ones and resets the logger's settings before each test or data row. A third destination
 * reports itself invalid and is expected to stay empty. The tests log first, then compare a copy
 * of the records, which relies on delivery being finished when the logging statement returns.
 */
#include "platform/qslog/QsLog.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace QsLogging;

// Lets Level be stored in a QVariant, which addColumn<Level> and QFETCH need.
Q_DECLARE_METATYPE(QsLogging::Level)

namespace {

struct Record
{
    QString text;
    Level level;
    // The thread that ran write(), not necessarily the one that logged; comparing the two shows
    // whether delivery is synchronous.
    Qt::HANDLE thread;
};

// Records what it is given; notices when two writes overlap in time.
class RecordingDestination : public Destination
{
public:
    explicit RecordingDestination(bool valid = true) : mValid(valid) {}

    void write(const QString& message, Level level) override
    {
        // exchange() returns the previous value, so a writer that finds true has entered while
        // another is still between here and the reset below.
        if (mInside.exchange(true))
            ++mOverlaps;
        // Widen the window in which an unserialised second writer would be
        // seen, by a short spin: a yield gives the core away at each message,
        // and at a low priority on a busy machine each one costs a time slice,
        // so that the 2,000 messages of a test outlast its wait.
        QElapsedTimer spin;
        spin.start();
        // 20,000 ns is 20 µs per write, so 2,000 messages spin for at least 40 ms in each
        // destination.
        while (spin.nsecsElapsed() < 20000) {
        }
        {
            // Held for the append alone and not for the spin. It keeps the vector intact even if
            // writes do overlap, so that an overlap shows up as a count and not as a corrupted
            // list.
            QMutexLocker lock(&mMutex);
            mRecords.push_back({message, level, QThread::currentThreadId()});
        }
        mInside = false;
    }
    bool isValid() override { return mValid; }

    // Hands out a copy made under the lock, so a caller can walk it while other threads go on
    // logging.
    std::vector<Record> records()
    {
        QMutexLocker lock(&mMutex);
        return mRecords;
    }
    void clear()
    {
        QMutexLocker lock(&mMutex);
        mRecords.clear();
        mOverlaps = 0;
    }
    int overlaps() const { return mOverlaps; }

private:
    const bool mValid;
    QMutex mMutex;
    std::vector<Record> mRecords;
    std::atomic<bool> mInside{false};
    std::atomic<int> mOverlaps{0};
};

// Counts how often it is streamed, to show that a suppressed message is never built.
struct Counted
{
    // Points to the caller's counter, since the streaming operator gets the object as const and
    // could not change a plain member.
    int* calls;
};

QDebug operator<<(QDebug debug, const Counted& counted)
{
    ++*counted.calls;
    return debug << "counted";
}

// The level is part of each macro's name, so a level known only at run time needs this switch.
// OffLevel is a threshold with no macro here, and logs nothing.
void logAt(Level level, const Counted& counted)
{
    switch (level) {
    case TraceLevel:
        QLOG_TRACE() << counted;
        break;
    case DebugLevel:
        QLOG_DEBUG() << counted;
        break;
    case InfoLevel:
        QLOG_INFO() << counted;
        break;
    case WarnLevel:
        QLOG_WARN() << counted;
        break;
    case ErrorLevel:
        QLOG_ERROR() << counted;
        break;
    case FatalLevel:
        QLOG_FATAL() << counted;
        break;
    case OffLevel:
        break;
    }
}

} // namespace

class tst_QsLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The logger is process-wide: its destinations stay for the whole run.
        Logger::instance().addDestination(mFirst);
        Logger::instance().addDestination(mSecond);
        Logger::instance().addDestination(mInvalid);
    }

    // Qt Test runs this before each data row too. Without the reset to TraceLevel, the row "fatal
    // at off" would leave logging off for the tests after it.
    void init()
    {
        mFirst->clear();
        mSecond->clear();
        Logger::instance().setIncludeLogLevel(false);
        Logger::instance().setIncludeTimestamp(false);
        Logger::instance().setLoggingLevel(TraceLevel);
    }

    // A message is delivered when its level is at or above the logger's: warn at warn passes, info
    // at warn does not. OffLevel stops even fatal.
    void levelFilter_data()
    {
        QTest::addColumn<Level>("loggerLevel");
        QTest::addColumn<Level>("messageLevel");
        QTest::addColumn<bool>("delivered");

        QTest::newRow("trace at trace") << TraceLevel << TraceLevel << true;
        QTest::newRow("trace at debug") << DebugLevel << TraceLevel << false;
        QTest::newRow("info at info") << InfoLevel << InfoLevel << true;
        QTest::newRow("info at warn") << WarnLevel << InfoLevel << false;
        QTest::newRow("warn at warn") << WarnLevel << WarnLevel << true;
        QTest::newRow("fatal at warn") << WarnLevel << FatalLevel << true;
        QTest::newRow("warn at error") << ErrorLevel << WarnLevel << false;
        QTest::newRow("error at error") << ErrorLevel << ErrorLevel << true;
        QTest::newRow("fatal at off") << OffLevel << FatalLevel << false;
    }

    void levelFilter()
    {
        QFETCH(Level, loggerLevel);
        QFETCH(Level, messageLevel);
        QFETCH(bool, delivered);

        Logger::instance().setLoggingLevel(loggerLevel);
        QCOMPARE(Logger::instance().loggingLevel(), loggerLevel);
        int calls = 0;
        logAt(messageLevel, Counted{&calls});

        // One call though two destinations receive the message: the text is built once and then
        // handed to both. For a suppressed message the count must be 0, as the stream operands are
        // not even evaluated.
        QCOMPARE(calls, delivered ? 1 : 0);
        const std::vector<Record> records = mFirst->records();
        // A failed QCOMPARE returns from the test, so front() below is not reached on an empty
        // list.
        QCOMPARE(records.size(), delivered ? 1u : 0u);
        if (delivered) {
            QCOMPARE(records.front().level, messageLevel);
            QCOMPARE(records.front().text, QStringLiteral("counted"));
        }
    }

    // If the macro expanded to a bare if, the else below would pair with that inner if. With logIt
    // false the whole statement would then be skipped and elseTaken would stay false.
    void suppressedMacroKeepsCallersElse()
    {
        Logger::instance().setLoggingLevel(ErrorLevel);
        bool elseTaken = false;
        const bool logIt = false;
        if (logIt)
            QLOG_WARN() << "never";
        else
            elseTaken = true;
        QVERIFY(elseTaken);
        QVERIFY(mFirst->records().empty());
    }

    void deliversSynchronouslyOnLoggingThread()
    {
        Qt::HANDLE workerId = nullptr;
        size_t seenRightAfter = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            workerId = QThread::currentThreadId();
            QLOG_WARN() << "from worker";
            // Read on the worker straight after the log statement: one record in each valid
            // destination makes 2. Delivery queued to another thread could still show fewer here.
            seenRightAfter = mFirst->records().size() + mSecond->records().size();
        }));
        worker->start();
        QVERIFY(worker->wait(5000));

        QCOMPARE(seenRightAfter, 2u);
        for (RecordingDestination* destination : {mFirst.get(), mSecond.get()}) {
            const std::vector<Record> records = destination->records();
            QCOMPARE(records.size(), 1u);
            QCOMPARE(records.front().text, QStringLiteral("from worker"));
            QCOMPARE(records.front().level, WarnLevel);
            QCOMPARE(records.front().thread, workerId);
        }
        QVERIFY(mInvalid->records().empty());
    }

    void exactText()
    {
        // The text passes through unchanged when quoting and spacing are off.
        const QString raw = QStringLiteral(" 100% \"sure\" %s %n\tGrüße ");
        // The percent signs would be altered if the text were ever used as a format string.
        QLOG_INFO().noquote().nospace() << raw;
        QLOG_INFO().noquote().nospace() << "[" << QStringLiteral("mod") << "] "
                                        << "text";
        // An empty message still counts as a message, hence five records below.
        QLOG_INFO().noquote().nospace() << QString();
        // The default stream behaves like qDebug(): blanks between items,
        // strings quoted, no blank after the last item.
        QLOG_INFO() << "a" << 1 << QStringLiteral("b");
        QLOG_INFO().nospace() << "x" << 2 << " ";

        const std::vector<Record> records = mFirst->records();
        QCOMPARE(records.size(), 5u);
        QCOMPARE(records[0].text, raw);
        QCOMPARE(records[1].text, QStringLiteral("[mod] text"));
        QCOMPARE(records[2].text, QString());
        QCOMPARE(records[3].text, QStringLiteral("a 1 \"b\""));
        QCOMPARE(records[4].text, QStringLiteral("x2 "));
    }

    void levelAndTimestampPrefixes()
    {
        Logger::instance().setIncludeLogLevel(true);
        Logger::instance().setIncludeTimestamp(true);
        QLOG_ERROR() << "both";
        Logger::instance().setIncludeTimestamp(false);
        QLOG_INFO() << "level only";

        const std::vector<Record> records = mFirst->records();
        QCOMPARE(records.size(), 2u);
        const QRegularExpression both(
            QStringLiteral(R"(^ERROR \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} both$)"));
        QVERIFY2(both.match(records[0].text).hasMatch(), qPrintable(records[0].text));
        // The level name is padded to five characters and followed by a blank, so INFO has two
        // blanks before the text where ERROR has one.
        QCOMPARE(records[1].text, QStringLiteral("INFO  level only"));
    }

    void concurrentMessagesAreDeliveredOneAtATime()
    {
        constexpr int threadCount = 4;
        constexpr int perThread = 500;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            // t is captured by value because the loop changes it while earlier threads may already
            // be running.
            threads.emplace_back(QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    QLOG_DEBUG().nospace() << t << ":" << i;
            }));
        }
        for (auto& thread : threads)
            thread->start();
        for (auto& thread : threads)
            QVERIFY(thread->wait(30000));

        QCOMPARE(mFirst->overlaps(), 0);
        const std::vector<Record> records = mFirst->records();
        QCOMPARE(records.size(), size_t(threadCount * perThread));
        // Each thread's messages arrive complete and in the order sent.
        std::vector<int> next(threadCount, 0);
        for (const Record& record : records) {
            const QStringList parts = record.text.split(QLatin1Char(':'));
            QCOMPARE(parts.size(), 2);
            const int t = parts[0].toInt();
            QVERIFY(t >= 0 && t < threadCount);
            // Threads may interleave freely, but each one's numbers must count up from 0: after
            // "2:0", next[2] is 1 and only "2:1" may follow from thread 2. With the total of 2,000
            // checked above, a lost, repeated or swapped message fails.
            QCOMPARE(parts[1].toInt(), next[t]++);
        }
    }

private:
    std::shared_ptr<RecordingDestination> mFirst = std::make_shared<RecordingDestination>();
    std::shared_ptr<RecordingDestination> mSecond = std::make_shared<RecordingDestination>();
    std::shared_ptr<RecordingDestination> mInvalid = std::make_shared<RecordingDestination>(false);
};

QTEST_GUILESS_MAIN(tst_QsLog)
#include "tst_qslog.moc"
