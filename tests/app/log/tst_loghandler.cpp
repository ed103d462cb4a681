/*
 * Follows messages from Qt's logging, the QsLog kit and the procedural logW, logE and logI into
 * LogHandler's buffer and on to the message handler installed before it. A recording handler takes
 * that earlier place and collects in gPassed what is passed on, while logLines() reads the buffer.
 * initTestCase() has to install the recorder before the first LogHandler::instance(). The instance
 * and its buffer last for the whole run, so init() resets only the kit's level and the recorder,
 * and tests find their lines by their own texts or at the end of the buffer.
 */
#include "app/log/LogHandler.h"
#include "platform/logcore/KxLog.h"
#include "platform/qslog/QsLog.h"

#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <memory>
#include <vector>

// Declared with C linkage because the definition is compiled as C; with C++ name mangling the
// linker would not find it.
extern "C" void kxlogTestCallFromC(int value);

// Lets a kit level be a test data column.
Q_DECLARE_METATYPE(QsLogging::Level)

namespace {

// What reached the handler that was in force before LogHandler.
struct Passed
{
    QtMsgType type;
    QString category;
    QString message;
};

// Guards gPassed, since concurrentLogging() makes several threads call the recorder at once.
QMutex gPassedMutex;
std::vector<Passed> gPassed;

// Copies the category because the context's pointers are only good during the call. A null
// category becomes an empty string.
void recordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&gPassedMutex);
    gPassed.push_back({type, QString::fromUtf8(context.category), message});
}

// Hands over the records and leaves gPassed empty, so a test sees only what came in since the last
// call. A second call in a row returns nothing.
std::vector<Passed> takePassed()
{
    QMutexLocker lock(&gPassedMutex);
    std::vector<Passed> passed;
    passed.swap(gPassed);
    return passed;
}

QStringList logLines()
{
    return LogHandler::instance().getLog().split(QLatin1Char('\n'));
}

// Counts lines, not occurrences: a line that holds the marker twice counts once.
int linesContaining(const QString& marker)
{
    return int(logLines().filter(marker).size());
}

// Sends a message through Qt as a logging macro would. Fatal goes straight to
// the handler: Qt itself would abort after the handlers ran.
void send(QtMsgType type, const char* category, const QString& text)
{
    // Built by hand so that a row can choose its category, even a null one. Calling
    // qt_message_output() directly also skips the category filter rules, so a debug message
    // arrives whatever rules are set.
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    if (type == QtFatalMsg)
        LogHandler::messageHandler(type, context, text);
    else
        qt_message_output(type, context, text);
}

// noquote() is needed in each stream because QDebug would otherwise put the text in quotes and
// escape the quotes inside it. The macros drop messages below the kit's current level, so the
// caller has to set that level first.
void kitLog(QsLogging::Level level, const QString& text)
{
    switch (level) {
    case QsLogging::TraceLevel:
        QLOG_TRACE().noquote() << text;
        break;
    case QsLogging::DebugLevel:
        QLOG_DEBUG().noquote() << text;
        break;
    case QsLogging::InfoLevel:
        QLOG_INFO().noquote() << text;
        break;
    case QsLogging::WarnLevel:
        QLOG_WARN().noquote() << text;
        break;
    case QsLogging::ErrorLevel:
        QLOG_ERROR().noquote() << text;
        break;
    case QsLogging::FatalLevel:
        QLOG_FATAL().noquote() << text;
        break;
    case QsLogging::OffLevel:
        // The kit has no stream for it; hand it to the bridge directly.
        QtDestination().write(text, level);
        break;
    }
}

// Checks that the newest buffered line is "<word> <time> <rest>" with a
// time close to now.
void verifyLastLine(const QString& word, const QString& rest)
{
    // Looks at the last line only, so nothing else may log between the message under test and this
    // check. A mismatch fails the test but returns only from this helper.
    const QString line = logLines().constLast();
    // Both texts are escaped, as they hold brackets, dots and other pattern characters. The word
    // includes its padding: "WARN " has five characters like "DEBUG", and one more blank separates
    // it from the time.
    const QRegularExpression form(QLatin1Char('^') + QRegularExpression::escape(word) +
                                  QStringLiteral(R"( (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}) )") +
                                  QRegularExpression::escape(rest) + QLatin1Char('$'));
    const QRegularExpressionMatch match = form.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    // The logged time has no zone and is read as local time, which fits the comparison with
    // currentDateTime(). Ten seconds leave room for a slow machine.
    const QDateTime time =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    QVERIFY(time.isValid());
    QVERIFY(qAbs(time.msecsTo(QDateTime::currentDateTime())) < 10000);
}

using ProceduralLog = void (*)(const char*, const char*, ...);
// The rows of proceduralLevels_data() hold indexes into this table, so its order must not change
// without them.
const ProceduralLog kProcedural[] = {&logW, &logE, &logI};

} // namespace

// QTest runs the slots in the order they are declared. Lines of earlier tests stay in the buffer
// until newer ones push them out.
class tst_LogHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must be in force before the first instance() so it becomes the
        // handler that LogHandler passes warnings on to.
        qInstallMessageHandler(&recordingHandler);
        LogHandler::instance();
        // The level the kit must have once the first instance exists; init() returns to it before
        // every test function and data row.
        QCOMPARE(QsLogging::Logger::instance().loggingLevel(), QsLogging::WarnLevel);
    }

    void init()
    {
        QsLogging::Logger::instance().setLoggingLevel(QsLogging::WarnLevel);
        // Discards what an earlier test left unread, as the tests compare exact counts.
        takePassed();
    }

    // Debug and info stay in the buffer, while warning, critical and fatal are passed on as well.
    // The category is written as a field only if it's set and isn't "default".
    void patternAndPassOn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("categoryField");
        QTest::addColumn<bool>("passedOn");

        QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("default") << "DEBUG"
                               << "" << false;
        QTest::newRow("info, category") << int(QtInfoMsg) << QByteArray("kx.test") << "INFO "
                                        << "kx.test: " << false;
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("default") << "WARN "
                                 << "" << true;
        QTest::newRow("warning, no category") << int(QtWarningMsg) << QByteArray() << "WARN "
                                              << "" << true;
        QTest::newRow("critical, category")
            << int(QtCriticalMsg) << QByteArray("kx.test") << "CRIT "
            << "kx.test: " << true;
        QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("default") << "FATAL"
                               << "" << true;
    }

    void patternAndPassOn()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, word);
        QFETCH(QString, categoryField);
        QFETCH(bool, passedOn);

        // The row's name makes each text unique, so that a warning isn't held back as a repeat.
        const QString text = QStringLiteral("pattern %1 text").arg(QTest::currentDataTag());
        // A null byte array has to be turned into a null pointer here: constData() would give a
        // pointer to an empty string, which is a different case from no category.
        send(QtMsgType(type), category.isNull() ? nullptr : category.constData(), text);

        // Formatting applies to the buffer alone; the recorder below must get the bare text
        // without word, time or category.
        verifyLastLine(word, categoryField + text);
        const std::vector<Passed> passed = takePassed();
        QCOMPARE(passed.size(), passedOn ? size_t(1) : size_t(0));
        if (passedOn) {
            QCOMPARE(int(passed.front().type), type);
            QCOMPARE(passed.front().message, text); // unformatted, as logged
        }
    }

    // A message is dropped only if the category is exactly qt.bluetooth.bluez and the text starts
    // with "Updating RSSI", upper and lower case considered. The kept rows each miss one of these
    // conditions.
    void rssiNoise_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");

        const QByteArray bluez("qt.bluetooth.bluez");
        QTest::newRow("bluez rssi") << bluez << "Updating RSSI for 00:11:22" << false;
        QTest::newRow("bluez rssi, bare") << bluez << "Updating RSSI" << false;
        QTest::newRow("bluez lower case") << bluez << "updating RSSI for 00:11:22" << true;
        QTest::newRow("bluez not at start") << bluez << " Updating RSSI for 00:11:22" << true;
        QTest::newRow("other bluetooth category")
            << QByteArray("qt.bluetooth") << "Updating RSSI for 00:11:22" << true;
        QTest::newRow("bluez sub-category")
            << QByteArray("qt.bluetooth.bluez.x") << "Updating RSSI for 00:11:22" << true;
        QTest::newRow("default category") << QByteArray("default") << "Updating RSSI" << true;
    }

    void rssiNoise()
    {
        QFETCH(QByteArray, category);
        QFETCH(QString, text);
        QFETCH(bool, kept);

        // Added at the end, so the start of the text, which decides here, stays as the row gives
        // it.
        const QString marker = QStringLiteral(" #%1").arg(QTest::currentDataTag());
        // As a warning, so that passing on is visible too.
        send(QtWarningMsg, category.constData(), text + marker);

        QCOMPARE(linesContaining(marker), kept ? 1 : 0);
        QCOMPARE(takePassed().size(), kept ? size_t(1) : size_t(0));
    }

    // A warning that says again what its place said last reaches the
    // terminal once; a changed number or other words are said. The support
    // log keeps every line.
    void repeatsSaidOnce_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("said");

        const QString none = QStringLiteral("0 FILES PARSED");
        const QString three = QStringLiteral("3 FILES PARSED");
        const QString scan = QStringLiteral("Files scanned: 0 Files removed 0");
        const QString portal = QStringLiteral("portal not reached: Host not found");
        QTest::newRow("same line again") << QStringList{none, none, none} << QStringList{none};
        // Only the last text of a place is remembered: after 3 the line with 0 is news again,
        // although it was said before.
        QTest::newRow("changed and back")
            << QStringList{none, three, three, none} << QStringList{none, three, none};
        // Both texts use one category, yet neither makes the handler forget the other: each is
        // said once, however they alternate.
        QTest::newRow("two places interleaved")
            << QStringList{portal, scan, portal, scan, portal} << QStringList{portal, scan};
        // Other words count as another place, so "portal reached" is said but doesn't replace what
        // is remembered for the first text, and the third message is still a repeat. A changed
        // number, as in the rows with parsed files, stays in the same place.
        QTest::newRow("other words")
            << QStringList{portal, QStringLiteral("portal reached"), portal}
            << QStringList{portal, QStringLiteral("portal reached")};
    }

    void repeatsSaidOnce()
    {
        QFETCH(QStringList, sent);
        QFETCH(QStringList, said);

        // A category of the row's own: the handler remembers for the process.
        const QByteArray category =
            "kx.repeat." + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        for (const QString& text : sent)
            send(QtWarningMsg, category.constData(), text);
        QStringList passed;
        for (const Passed& line : takePassed())
            passed << line.message;
        QCOMPARE(passed, said);
        // The category with its colon marks the lines of this row, for example
        // "kx.repeat.same_line_again: ". All messages sent must be there, those held back from the
        // terminal too.
        QCOMPARE(linesContaining(QString::fromLatin1(category) + QStringLiteral(": ")),
                 sent.size());

        // The same text in another category is news.
        send(QtWarningMsg, QByteArray(category + ".other").constData(), sent.constFirst());
        // What is remembered depends on the category as well, so a text already said above passes
        // once more.
        QCOMPARE(takePassed().size(), size_t(1));
    }

    void bufferKeepsNewestLines()
    {
        // Sends one message more than the buffer holds, because the loop includes MaxLogLines
        // itself. That pushes out "fill 0" along with everything logged by earlier tests.
        for (int i = 0; i <= LogHandler::MaxLogLines; ++i)
            qDebug("fill %d", i);

        const QStringList lines = logLines();
        QCOMPARE(lines.size(), LogHandler::MaxLogLines);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // With "fill 0" gone, index 0 must hold "fill 1", index 1 "fill 2" and so on.
            if (!lines[i].endsWith(QStringLiteral(" fill %1").arg(i + 1)))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines[i])));
        }
    }

    // Long lines meet the text bound long before the line bound: the
    // newest lines stay, in order, within the bound.
    void bufferKeepsNewestText()
    {
        const QString filler(1000, QLatin1Char('x'));
        // Each line is longer than 1,000 bytes, so this many lines exceed the text bound for
        // certain and some must be dropped.
        const int count = int(LogHandler::MaxLogBytes / 1000) + 100;
        for (int i = 0; i < count; ++i)
            qDebug("long %d %s", i, qPrintable(filler));

        const QStringList lines = logLines();
        qsizetype bytes = 0;
        for (const QString& line : lines)
            bytes += line.toUtf8().size();
        QVERIFY(bytes <= LogHandler::MaxLogBytes);
        // About 1,040 bytes a line: the bound is nearly filled, not emptied.
        QVERIFY(lines.size() >= LogHandler::MaxLogBytes / 1100);
        QVERIFY(lines.size() < count);
        // The number of lines dropped is also the number of the oldest one kept. If 900 of 1,000
        // were left, index 0 would have to hold "long 100".
        const qsizetype first = count - lines.size();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The blank and the x after the number make it match as a whole; without them 12 would
            // also be found in 123.
            if (!lines[i].contains(QStringLiteral(" long %1 x").arg(first + i)))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines[i].left(80))));
        }
    }

    // Trace has no counterpart in Qt and arrives as debug. A fatal kit message is lowered to
    // critical, since a fatal one sent through Qt would end the program.
    void kitMessages_data()
    {
        QTest::addColumn<QsLogging::Level>("level");
        QTest::addColumn<QString>("word");   // empty: nothing reaches Qt
        QTest::addColumn<int>("passedType"); // -1: not passed on

        QTest::newRow("trace") << QsLogging::TraceLevel << "DEBUG" << -1;
        QTest::newRow("debug") << QsLogging::DebugLevel << "DEBUG" << -1;
        QTest::newRow("info") << QsLogging::InfoLevel << "INFO " << -1;
        QTest::newRow("warn") << QsLogging::WarnLevel << "WARN " << int(QtWarningMsg);
        QTest::newRow("error") << QsLogging::ErrorLevel << "CRIT " << int(QtCriticalMsg);
        // Reaching the end of this row shows that a fatal kit message does not abort.
        QTest::newRow("fatal") << QsLogging::FatalLevel << "CRIT " << int(QtCriticalMsg);
        QTest::newRow("off") << QsLogging::OffLevel << "" << -1;
    }

    void kitMessages()
    {
        QFETCH(QsLogging::Level, level);
        QFETCH(QString, word);
        QFETCH(int, passedType);

        // The lowest level, so that the kit's own threshold stops none of the rows and the result
        // shows the bridge alone.
        QsLogging::Logger::instance().setLoggingLevel(QsLogging::TraceLevel);
        // The percent sign and the quotes would change if the text were used as a format string or
        // quoted on its way.
        const QString text =
            QStringLiteral("[KITTST] %1 100% \"as is\"").arg(QTest::currentDataTag());
        kitLog(level, text);

        if (word.isEmpty()) {
            QCOMPARE(linesContaining(text), 0);
        } else {
            // No kit level text, no kit time stamp, no category field.
            verifyLastLine(word, text);
        }
        const std::vector<Passed> passed = takePassed();
        QCOMPARE(passed.size(), passedType < 0 ? size_t(0) : size_t(1));
        if (passedType >= 0) {
            QCOMPARE(int(passed.front().type), passedType);
            QCOMPARE(passed.front().category, QStringLiteral("default"));
            QCOMPARE(passed.front().message, text);
        }
    }

    // The kit's level also controls the procedural functions. logW needs Warn or lower, logE Error
    // or lower, and Off silences even logE. logI counts as a debug message: it's dropped at Info
    // and appears as DEBUG once the level is Debug.
    void proceduralLevels_data()
    {
        QTest::addColumn<int>("function"); // index into kProcedural: logW, logE, logI
        QTest::addColumn<QsLogging::Level>("kitLevel");
        QTest::addColumn<QString>("word"); // empty: dropped
        QTest::addColumn<int>("passedType");

        QTest::newRow("logW at warn") << 0 << QsLogging::WarnLevel << "WARN " << int(QtWarningMsg);
        QTest::newRow("logW at trace")
            << 0 << QsLogging::TraceLevel << "WARN " << int(QtWarningMsg);
        QTest::newRow("logW at error") << 0 << QsLogging::ErrorLevel << "" << -1;
        QTest::newRow("logE at error")
            << 1 << QsLogging::ErrorLevel << "CRIT " << int(QtCriticalMsg);
        QTest::newRow("logE at warn") << 1 << QsLogging::WarnLevel << "CRIT " << int(QtCriticalMsg);
        QTest::newRow("logE at off") << 1 << QsLogging::OffLevel << "" << -1;
        QTest::newRow("logI at warn") << 2 << QsLogging::WarnLevel << "" << -1;
        QTest::newRow("logI at info") << 2 << QsLogging::InfoLevel << "" << -1;
        QTest::newRow("logI at debug") << 2 << QsLogging::DebugLevel << "DEBUG" << -1;
    }

    void proceduralLevels()
    {
        QFETCH(int, function);
        QFETCH(QsLogging::Level, kitLevel);
        QFETCH(QString, word);
        QFETCH(int, passedType);

        QsLogging::Logger::instance().setLoggingLevel(kitLevel);
        const QByteArray tag = QTest::currentDataTag();
        // For the first row this logs "[mod] logW at warn code 42". The row's name in the text
        // keeps the lines of different rows apart.
        kProcedural[function]("mod", "%s code %d", tag.constData(), 42);

        const QString expected = QStringLiteral("[mod] %1 code 42").arg(QLatin1String(tag));
        if (word.isEmpty())
            QCOMPARE(linesContaining(expected), 0);
        else
            verifyLastLine(word, expected);
        const std::vector<Passed> passed = takePassed();
        QCOMPARE(passed.size(), passedType < 0 ? size_t(0) : size_t(1));
        if (passedType >= 0) {
            QCOMPARE(int(passed.front().type), passedType);
            QCOMPARE(passed.front().message, expected);
        }
    }

    // The module is put in brackets before the text, and nothing is trimmed, cut off or formatted
    // a second time.
    void proceduralTextIsExact_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("KX.Hex") << QByteArray("frame ok")
                               << "[KX.Hex] frame ok";
        // These characters come in through an argument and must survive as they are. Using the
        // finished text as a format again would read arguments that don't exist.
        QTest::newRow("format characters in argument")
            << QByteArray("mod") << QByteArray("100% %s %n %d %%") << "[mod] 100% %s %n %d %%";
        // The last letter of the word is written as \x65 because a plain e after \x9f would be
        // read as another digit of that hex escape.
        QTest::newRow("utf-8") << QByteArray("Modul\xc3\xa9")
                               << QByteArray("Gr\xc3\xbc\xc3\x9f\x65")
                               << QString::fromUtf8("[Modul\xc3\xa9] Gr\xc3\xbc\xc3\x9f\x65");
        // The blank after the bracket stays even if there is no text behind it.
        QTest::newRow("empty text") << QByteArray("mod") << QByteArray() << "[mod] ";
        QTest::newRow("trailing blanks") << QByteArray("mod") << QByteArray("a  ") << "[mod] a  ";
        const QByteArray longText(5000, 'x');
        QTest::newRow("longer than a short buffer")
            << QByteArray("mod") << longText
            << QStringLiteral("[mod] ") + QString::fromLatin1(longText);
    }

    void proceduralTextIsExact()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, argument);
        QFETCH(QString, expected);

        logW(module.constData(), "%s", argument.constData());

        const std::vector<Passed> passed = takePassed();
        QCOMPARE(passed.size(), size_t(1));
        QCOMPARE(passed.front().message, expected);
        verifyLastLine(QStringLiteral("WARN "), expected);
    }

    void callableFromC()
    {
        // Relies on the Warn level set by init(); at a higher level logW would drop the line.
        kxlogTestCallFromC(7);
        const std::vector<Passed> passed = takePassed();
        QCOMPARE(passed.size(), size_t(1));
        QCOMPARE(passed.front().message, QStringLiteral("[cmod] from C 7"));
    }

    void secondObjectInstallsNothing()
    {
        {
            // Built and destroyed at once: neither step may change the installed handler, the kit
            // bridge or the kit's level, which the checks below cover.
            LogHandler second;
        }
        // Qt reports the current handler only as the return value of installing another one. It's
        // put back at once, before anything is logged.
        const QtMessageHandler current = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(current);
        QVERIFY(current == &LogHandler::messageHandler);

        // A second kit bridge would double kit lines; a handler installed
        // twice would pass messages on to itself.
        qWarning("second object: qt");
        QLOG_WARN() << "second object: kit";
        QCOMPARE(linesContaining(QStringLiteral("second object: qt")), 1);
        QCOMPARE(linesContaining(QStringLiteral("second object: kit")), 1);
        // One record for the Qt warning and one for the kit warning.
        QCOMPARE(takePassed().size(), size_t(2));
        QCOMPARE(QsLogging::Logger::instance().loggingLevel(), QsLogging::WarnLevel);
    }

    // Four threads write 3,000 lines each from the three sources in turn. All 12,000 must be
    // whole, present and in order within their thread, so the buffer has to hold at least that
    // many lines.
    void concurrentLogging()
    {
        constexpr int threadCount = 4;
        constexpr int perThread = 3000;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            // The thread number is captured by value, as the loop changes t while the threads are
            // still to run.
            threads.emplace_back(QThread::create([t] {
                // Qt messages, kit messages and procedural lines all at once.
                for (int i = 0; i < perThread; ++i) {
                    switch (i % 3) {
                    case 0:
                        qDebug("thread-%d line-%d", t, i);
                        break;
                    case 1:
                        // nospace() stops the stream from putting blanks between its parts, which
                        // would turn "thread-0" into "thread- 0".
                        QLOG_WARN().nospace() << "thread-" << t << " line-" << i;
                        break;
                    default:
                        logE("conc", "thread-%d line-%d", t, i);
                        break;
                    }
                }
            }));
        }
        for (auto& thread : threads)
            thread->start();
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));

        const QRegularExpression form(QStringLiteral(
            R"(^(DEBUG|WARN |CRIT ) \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} (\[conc\] )?thread-(\d) line-(\d+)$)"));
        // The next line number expected from each thread. Threads may interleave freely, but the
        // lines of any one thread must count 0, 1, 2 without a gap or a repeat.
        std::vector<int> next(threadCount, 0);
        const QStringList lines = logLines().filter(QStringLiteral("thread-"));
        QCOMPARE(lines.size(), threadCount * perThread);
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = form.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const int t = match.captured(3).toInt();
            QVERIFY(t < threadCount);
            QCOMPARE(match.captured(4).toInt(), next[t]++);
        }
        // Warnings and criticals, two of every three lines, were passed on.
        QCOMPARE(takePassed().size(), size_t(threadCount * perThread * 2 / 3));
    }
};

// No window system is needed here either, and the moc output is included for the class defined
// above.
QTEST_GUILESS_MAIN(tst_LogHandler)
#include "tst_loghandler.moc"
