/*
 * Checks that printf-style log calls reach the logger with the right tag, level and text. The
 * tests pick a call by name from one table, set the logger's threshold, make the call and compare
 * what the recorder took. Logger and recorder are shared by all the tests, so each test sets its
 * own level and empties the recorder before it logs. Beyond levels and tags, the tests cover long
 * lines, four threads logging at once and a locale with a decimal comma.
 */
#include "platform/logcore/KxLog.h"
#include "platform/qslog/QsLog.h"
#include "tests/platform/DecimalCommaLocale.h"
#include "tests/platform/qslog/KitLogRecorder.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Line = KitLogRecorder::Line;

// Each bridge called with the format "%s=%d" and the arguments given.
using Bridge = std::function<void(const char* text, int value)>;

// Built on the first call and kept for the whole run. The keys are the names used in the data
// rows. The const operator[] gives an empty std::function for an unknown key, and calling that
// throws, so a row's name must match a key exactly.
const QMap<QString, Bridge>& bridges()
{
    static const QMap<QString, Bridge> all = {
        {"logW",
         [](const char* t, int v) {
             logW("KX.Text", "%s=%d", t, v);
         }},
        {"logE",
         [](const char* t, int v) {
             logE("KX.Text", "%s=%d", t, v);
         }},
        {"logI",
         [](const char* t, int v) {
             logI("KX.Text", "%s=%d", t, v);
         }},
        {"kxEchoInfo",
         [](const char* t, int v) {
             kxEchoInfo("%s=%d", t, v);
         }},
        {"kxEchoWarning",
         [](const char* t, int v) {
             kxEchoWarning("%s=%d", t, v);
         }},
        {"kxEchoError",
         [](const char* t, int v) {
             kxEchoError("%s=%d", t, v);
         }},
    };
    return all;
}

} // namespace

// The one printf-to-kit core: the procedural functions of the transports and
// readers and the blocking engine's message hooks.
class TstKxLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls a _data slot first to fill the table for the test of the same name, then runs
    // that test once per row.
    void levelsAndTags_data();
    void levelsAndTags();
    void longLinesWhole_data();
    void longLinesWhole();
    void echoFromThreads();
    void numbersWithAPointUnderADecimalCommaLocale();

private:
    // Null until initTestCase() installs it; the tests read their lines back through it.
    std::shared_ptr<KitLogRecorder> mLog;
};

void TstKxLog::initTestCase()
{
    QsLogging::Logger& logger = QsLogging::Logger::instance();
    // Without level and timestamp a recorded line is just the tag and the message, so the tests
    // can compare whole strings.
    logger.setIncludeLogLevel(false);
    logger.setIncludeTimestamp(false);
    mLog = KitLogRecorder::install();
}

void TstKxLog::levelsAndTags_data()
{
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QsLogging::Level>("kitLevel");
    QTest::addColumn<QString>("line"); // empty: nothing reaches the kit
    QTest::addColumn<QsLogging::Level>("level");

    using L = QsLogging::Level;
    // The first family prints the tag passed by the caller, the echo family a fixed one. Both
    // lines expect the two UTF-8 bytes sent by the test to arrive as a single é.
    const QString module = QStringLiteral("[KX.Text] é=7");
    const QString engine = QStringLiteral("[KXDLIB] é=7");
    QTest::newRow("logW at warn") << "logW" << L::WarnLevel << module << L::WarnLevel;
    // A threshold one step above the call's own level must drop the line; the rows come mostly in
    // such pairs, one at the level and one above it.
    QTest::newRow("logW at error") << "logW" << L::ErrorLevel << QString() << L::WarnLevel;
    QTest::newRow("logE at error") << "logE" << L::ErrorLevel << module << L::ErrorLevel;
    QTest::newRow("logE at off") << "logE" << L::OffLevel << QString() << L::ErrorLevel;
    // logI writes at debug level, not info, so a threshold of info already silences it. kxEchoInfo
    // writes at info and passes there.
    QTest::newRow("logI at debug") << "logI" << L::DebugLevel << module << L::DebugLevel;
    QTest::newRow("logI at info") << "logI" << L::InfoLevel << QString() << L::DebugLevel;
    QTest::newRow("echo info at info") << "kxEchoInfo" << L::InfoLevel << engine << L::InfoLevel;
    QTest::newRow("echo info at warn") << "kxEchoInfo" << L::WarnLevel << QString() << L::InfoLevel;
    QTest::newRow("echo warning at warn")
        << "kxEchoWarning" << L::WarnLevel << engine << L::WarnLevel;
    QTest::newRow("echo error at error")
        << "kxEchoError" << L::ErrorLevel << engine << L::ErrorLevel;
    QTest::newRow("echo error at off")
        << "kxEchoError" << L::OffLevel << QString() << L::ErrorLevel;
}

void TstKxLog::levelsAndTags()
{
    QFETCH(QString, bridge);
    QFETCH(QsLogging::Level, kitLevel);
    QFETCH(QString, line);
    QFETCH(QsLogging::Level, level);

    QsLogging::Logger::instance().setLoggingLevel(kitLevel);
    // Throws away lines left from earlier rows, so the comparison below sees this call alone.
    mLog->take();
    bridges()[bridge]("\xc3\xa9", 7);
    // For a row with an empty line the expected list is empty and its level column plays no part.
    const QList<Line> expected =
        line.isEmpty() ? QList<Line>() : QList<Line>{qMakePair(line, level)};
    QCOMPARE(mLog->take(), expected);
}

// Both families format past any fixed buffer without cutting the text.
void TstKxLog::longLinesWhole_data()
{
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QString>("tag");
    QTest::newRow("procedural") << "logW"
                                << "[KX.Text] ";
    QTest::newRow("engine hook") << "kxEchoWarning"
                                 << "[KXDLIB] ";
}

void TstKxLog::longLinesWhole()
{
    QFETCH(QString, bridge);
    QFETCH(QString, tag);

    QsLogging::Logger::instance().setLoggingLevel(QsLogging::WarnLevel);
    mLog->take();
    // The length is also the number printed: 4000 gives 4000 letters and "=4000", 4005 characters
    // after the tag.
    for (const int length : {510, 511, 512, 4000}) {
        const QByteArray text(length, 'x');
        bridges()[bridge](text.constData(), length);
        const QList<Line> lines = mLog->take();
        // One call must give one line, neither split nor dropped. A failed compare leaves the test
        // here, so first() is not reached on an empty list.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().first,
                 tag + QString::fromLatin1(text) + QLatin1Char('=') + QString::number(length));
    }
}

// The blocking engine echoes from its worker thread while the GUI thread
// logs too: every line arrives whole.
void TstKxLog::echoFromThreads()
{
    // Info lets both calls through, the echo at info and logW at warn.
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::InfoLevel);
    mLog->take();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while the thread runs.
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < 200; ++i) {
                kxEchoInfo("thread %d line %d", t, i);
                logW("KX.Frame", "thread %d line %d", t, i);
            }
        }));
        threads.back()->start();
    }
    // All threads must have ended before take(), or lines still on their way would be missing from
    // the count.
    for (auto& thread : threads)
        QVERIFY(thread->wait(10000));
    const QList<Line> lines = mLog->take();
    // 4 threads times 200 rounds times 2 calls.
    QCOMPARE(lines.size(), 1600);
    // Anchored at both ends, so two lines run together or a line cut before its number do not
    // match. The order of the lines is left open, as the threads interleave freely.
    const QRegularExpression whole("^\\[(KXDLIB|KX\\.Frame)\\] thread \\d line \\d+$");
    for (const Line& line : lines)
        QVERIFY2(whole.match(line.first).hasMatch(), qPrintable(line.first));
}

// The program takes its C locale from the environment; a German one writes
// a decimal comma in printf's numbers, which the log's lines never hold.
void TstKxLog::numbersWithAPointUnderADecimalCommaLocale()
{
    // Stays in scope to the end of the test, so the last check still runs under this locale.
    const DecimalCommaLocale german;
    if (!german.active())
        QSKIP(DecimalCommaLocale::kMissing);

    // Debug is needed here because logI writes at that level.
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::DebugLevel);
    mLog->take();
    // %f prints six decimals, so 12.5 becomes 12.500000, and %g turns 1e-7 into 1e-07. Each would
    // show a comma if the caller's locale were used.
    logI("KX.Text", "Progress: %f, %.2f, %g", 12.5, -0.25, 1e-7);
    kxEchoInfo("%.1f V", 13.5);
    const QList<Line> lines = mLog->take();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).first, QStringLiteral("[KX.Text] Progress: 12.500000, -0.25, 1e-07"));
    QCOMPARE(lines.at(1).first, QStringLiteral("[KXDLIB] 13.5 V"));
    // Formatting with a point must not change the locale for the caller: afterwards plain printf
    // still has to write a comma.
    QVERIFY2(DecimalCommaLocale::printsComma(), "the caller's locale is its own again");
}

QTEST_GUILESS_MAIN(TstKxLog)
#include "tst_kxlog.moc"
