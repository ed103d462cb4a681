/*
 * Runs LogHandler against real files and checks the event log it writes: which file a run
 * continues or starts, when old files go, and the exact text of a line. init() moves the local
 * data folder into a new temporary folder before a test; the test may then prepare files there and
 * build a handler, which tries to write its start line during construction. Results are read back
 * from disk and compared with the handler's own list of files. Expected lines leave out the time
 * stamp, which restAfterTime() checks by pattern and cuts off.
 */
#include "app/log/LogHandler.h"

#include "TcVersion.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using EventCall = std::function<void(LogHandler&)>;
// Needed so that a callable can be a test data column: QTest stores column values by meta type,
// and QFETCH reads them back the same way.
Q_DECLARE_METATYPE(EventCall)

namespace {

// Field 1 of every event line.
const QString kTimePattern =
    QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))");

// The fields after the time stamp: the program's version, then the event's own.
QString afterTime(const char* fields)
{
    // Only the version goes through arg(); the event's fields are appended afterwards, so a
    // percent sign in them stays as it is. The result starts with the comma that ends the unquoted
    // time field. Decoding as UTF-8 matters for the row with text outside ASCII.
    return QStringLiteral(",\"%1\"").arg(QLatin1String(TcVersion::kText)) +
           QString::fromUtf8(fields);
}

// The start line belongs to no device, so its serial, product id and last field are empty but
// still present.
QString startLineRest()
{
    return afterTime(R"(,"","","StartOfTamseloConnect","")");
}

// A file that can't be opened reads as empty, so a missing file shows up in the callers as missing
// content and not as an error of its own.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "a\nb\n" gives the two lines a and b. A last line without a line feed is kept too, so callers
// that care about the ending check the raw bytes as well.
QStringList linesOf(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the empty text after the last line feed
    return lines;
}

// Checks one event line and returns what follows its time field.
QString restAfterTime(const QString& line)
{
    // Anchored at the start only: the match covers just the time field, and its length is where
    // the remaining fields begin.
    const QRegularExpression time(QLatin1Char('^') + kTimePattern);
    const QRegularExpressionMatch match = time.match(line);
    if (!match.hasMatch())
        return QStringLiteral("<no time field in: %1>").arg(line);
    return line.mid(match.capturedLength());
}

// Pads to 16 lower-case hex digits, so 0x100 gives EventLogV01-0000000000000100.txt. With a fixed
// width, sorting by name is the same as sorting by time, which filesOnDisk() and the tests for the
// oldest and newest file depend on.
QString fileNameFor(quint64 msSinceEpoch)
{
    return QStringLiteral("EventLogV01-%1.txt").arg(msSinceEpoch, 16, 16, QLatin1Char('0'));
}

} // namespace

// Event log files on disk: each test points the local data folder at a fresh
// temporary folder, and every LogHandler built there is one run of the
// program.
class tst_EventLog : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary folder; assigning a new one in init() deletes the folder of the test
    // before.
    std::unique_ptr<QTemporaryDir> mHome;
    // The event log folder below mHome. init() only works out its path, so a test that prepares
    // files has to create the folder first.
    QString mFolder;

    // The filler has no line feed, so a file made here ends inside a line.
    void writeFile(const QString& name, qint64 size) { writeBytes(name, QByteArray(size, 'x')); }

    // Replaces a file that already exists, which atMostTenFiles() uses to swap a small file for a
    // full one. A failed check marks the test as failed but returns only from this helper, not
    // from the calling test.
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(mFolder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(bytes) == bytes.size());
    }

    // Lists absolute paths in name order, oldest first, so that comparing with eventLogFiles()
    // checks the order as well as the set of files.
    QStringList filesOnDisk() const
    {
        QStringList paths;
        const QFileInfoList infos = QDir(mFolder).entryInfoList(
            {QStringLiteral("EventLogV01-*.txt")}, QDir::Files, QDir::Name);
        for (const QFileInfo& info : infos)
            paths.append(info.absoluteFilePath());
        return paths;
    }

private slots:
    void init()
    {
        mHome = std::make_unique<QTemporaryDir>();
        QVERIFY(mHome->isValid());
        // Must be set before the location is asked for, as QStandardPaths reads it at that moment.
        qputenv("XDG_DATA_HOME", mHome->path().toLocal8Bit());
        mFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // Where the platform ignores XDG_DATA_HOME this fails, and QTest then skips the test
        // function, so no test writes to the user's real data folder.
        QVERIFY(mFolder.startsWith(mHome->path()));
    }

    void firstRunStartsFileNamedByTime()
    {
        // The two clock readings enclose the construction, so the time in the file name must lie
        // between them, ends included.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        LogHandler handler;
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // The folder is created with its parents on the way.
        QCOMPARE(filesOnDisk(), handler.eventLogFiles());
        QCOMPARE(handler.eventLogFiles().size(), 1);
        const QString name = QFileInfo(handler.currentEventLogFile()).fileName();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(^EventLogV01-([0-9a-f]{16})\.txt$)")).match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        bool ok = false;
        // The digits in the name are hexadecimal milliseconds since the epoch, the reverse of
        // fileNameFor().
        const qint64 started = match.captured(1).toLongLong(&ok, 16);
        QVERIFY(ok);
        QVERIFY(started >= before && started <= after);

        const QStringList lines = linesOf(handler.currentEventLogFile());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(restAfterTime(lines.first()), startLineRest());
        QVERIFY(readAll(handler.currentEventLogFile()).endsWith("\"\"\n"));
    }

    // The size is checked before a line is written, not after. A file of exactly 1,000,000 bytes
    // therefore still takes the start line, which pushes it past the limit, and the next line
    // opens a new file. At 1,000,001 bytes the start line itself goes to a new file, which then
    // has room for the next one.
    void laterRunResumesNewestFile_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("startLineInNewFile");
        QTest::addColumn<bool>("nextLineInNewFile");

        // A file that ends inside a line, as after a failed write or a run
        // that ended mid-line, gets that line ended first.
        const QByteArray complete = QByteArray(99, 'x') + '\n';
        QTest::newRow("small file") << complete << false << false;
        QTest::newRow("small file ending inside a line") << QByteArray(100, 'x') << false << false;
        QTest::newRow("exactly the limit takes one more line")
            << QByteArray(1000000, 'x') << false << true;
        QTest::newRow("past the limit") << QByteArray(1000001, 'x') << true << false;
    }

    void laterRunResumesNewestFile()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, startLineInNewFile);
        QFETCH(bool, nextLineInNewFile);

        QVERIFY(QDir().mkpath(mFolder));
        // An older file next to the one under test: the run has to pick the newest by name.
        writeFile(fileNameFor(0x100), 10);
        writeBytes(fileNameFor(0x200), existing);
        const QString newest = mFolder + QLatin1Char('/') + fileNameFor(0x200);

        LogHandler handler;
        // Two files were prepared; a third appears only if the start line didn't fit into the
        // newest.
        QCOMPARE(handler.eventLogFiles().size(), startLineInNewFile ? 3 : 2);
        QCOMPARE(handler.currentEventLogFile() == newest, !startLineInNewFile);
        QCOMPARE(restAfterTime(linesOf(handler.currentEventLogFile()).last()), startLineRest());

        // Noted after the start line, so that the comparison below shows only what the second line
        // caused.
        const QString beforeNext = handler.currentEventLogFile();
        handler.logPinReset(QStringLiteral("SN"), 1, QStringLiteral("uid"));
        QCOMPARE(handler.currentEventLogFile() != beforeNext, nextLineInNewFile);
        QCOMPARE(restAfterTime(linesOf(handler.currentEventLogFile()).last()),
                 afterTime(R"(,"SN","0x0001","PinReset","uid")"));
        QCOMPARE(filesOnDisk(), handler.eventLogFiles());
        // The file that was there keeps its bytes in front of the new lines,
        // each of which stays a line of its own.
        const QByteArray after = readAll(newest);
        QVERIFY(after.startsWith(existing));
        if (startLineInNewFile) {
            QCOMPARE(after, existing);
        } else {
            const QStringList lines = linesOf(newest);
            // trimmed() drops the line feed of the complete file. For filler without one, the
            // handler must have added a line feed, or the start line would be stuck to the filler
            // and not be found at index 1.
            QCOMPARE(lines.first().toLatin1(), existing.trimmed());
            QCOMPARE(restAfterTime(lines.at(1)), startLineRest());
        }
    }

    // Prepares 0x1000 to 0x100a, eleven files. The first run removes 0x1000 and continues 0x100a;
    // the second finds 0x100a full, adds a new file and removes 0x1001, so 0x1002 is then the
    // oldest.
    void atMostTenFiles()
    {
        QVERIFY(QDir().mkpath(mFolder));
        for (int i = 0; i < 11; ++i)
            writeFile(fileNameFor(0x1000 + i), 10);
        // Neither of these is an event-log file, so neither may go.
        writeFile(QStringLiteral("EventLogV02-0000000000001000.txt"), 10);
        writeFile(QStringLiteral("notes.txt"), 10);

        {
            LogHandler handler; // eleven found: the oldest goes at set-up
            QCOMPARE(handler.eventLogFiles().size(), 10);
            QCOMPARE(filesOnDisk(), handler.eventLogFiles());
            QCOMPARE(QFileInfo(handler.eventLogFiles().first()).fileName(), fileNameFor(0x1001));
            QCOMPARE(QFileInfo(handler.currentEventLogFile()).fileName(), fileNameFor(0x100a));
        }

        // A full newest file makes an eleventh; the line written to it
        // removes the oldest right after.
        writeFile(fileNameFor(0x100a), 1000001);
        // The handler of the first run is gone by now, so this one looks at the folder afresh and
        // sees the new size of 0x100a.
        LogHandler handler;
        QCOMPARE(handler.eventLogFiles().size(), 10);
        QCOMPARE(filesOnDisk(), handler.eventLogFiles());
        QCOMPARE(QFileInfo(handler.eventLogFiles().first()).fileName(), fileNameFor(0x1002));
        QCOMPARE(linesOf(handler.currentEventLogFile()).size(), 1);
        QVERIFY(QFile::exists(mFolder + QStringLiteral("/EventLogV02-0000000000001000.txt")));
        QVERIFY(QFile::exists(mFolder + QStringLiteral("/notes.txt")));
    }

    // A numeric product id becomes 0x and upper-case hex of at least four digits, whether it comes
    // as an integer or a whole double: 41026 gives 0xA042 and 1 gives 0x0001. Values that are no
    // whole number in integer range, and texts, are written as their own text.
    void lineFormats_data()
    {
        QTest::addColumn<EventCall>("call");
        QTest::addColumn<QString>("expected"); // the line after its time field

        // The lambdas copy this, since they run in lineFormats() after this function has returned.
        const QString serial = QStringLiteral("HQ2001ABCDE");
        QTest::newRow("general event with data") << EventCall([=](LogHandler& h) {
            h.logEvent(serial, 41026, QStringLiteral("Custom"), QStringLiteral("uid/1"),
                       {QStringLiteral("a"), QStringLiteral("b")});
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","Custom","uid/1","a","b")");
        QTest::newRow("product id as whole double") << EventCall([=](LogHandler& h) {
            h.logPinReset(serial, 41026.0, QStringLiteral("uid"));
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","PinReset","uid")");
        QTest::newRow("product id as unsigned 16-bit") << EventCall([=](LogHandler& h) {
            h.logPinReset(serial, QVariant::fromValue(quint16(0xA042)), QStringLiteral("uid"));
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","PinReset","uid")");
        // Minus one appears as 32 bits, although it's passed as a 64-bit integer.
        QTest::newRow("product id minus one") << EventCall([=](LogHandler& h) {
            h.logPinReset(serial, QVariant::fromValue(qint64(-1)), QStringLiteral("uid"));
        }) << afterTime(R"(,"HQ2001ABCDE","0xFFFFFFFF","PinReset","uid")");
        QTest::newRow("product id as text") << EventCall([=](LogHandler& h) {
            h.logPinReset(serial, QStringLiteral("A042"), QStringLiteral("uid"));
        }) << afterTime(R"(,"HQ2001ABCDE","A042","PinReset","uid")");
        QTest::newRow("product id with a fraction")
            << EventCall([=](LogHandler& h) { h.logPinReset(serial, 1.5, QStringLiteral("uid")); })
            << afterTime(R"(,"HQ2001ABCDE","1.5","PinReset","uid")");
        QTest::newRow("product id too large for any integer")
            << EventCall([=](LogHandler& h) { h.logPinReset(serial, 1e30, QStringLiteral("uid")); })
            << afterTime(R"(,"HQ2001ABCDE","1e+30","PinReset","uid")");
        QTest::newRow("invalid product id") << EventCall([=](LogHandler& h) {
            h.logPinReset(serial, QVariant(), QStringLiteral("uid"));
        }) << afterTime(R"(,"HQ2001ABCDE","","PinReset","uid")");
        // Bytes are written as h' and lower-case hex digits, while the number 5 stays decimal.
        QTest::newRow("set value from bytes to number")
            << EventCall([=](LogHandler& h) {
                   h.logSetValue(serial, 0xA042, QStringLiteral("Settings/System/Mode"),
                                 QByteArray::fromHex("01abff"), 5);
               })
            << afterTime(",\"HQ2001ABCDE\",\"0xA042\",\"SetValue\",\"Settings/System/Mode\","
                         "\"h\'01abff\",\"5\"");
        QTest::newRow("quote and comma stay as they are")
            << EventCall([=](LogHandler& h) {
                   h.logSetValue(serial, 0xA042, QStringLiteral("Settings/Name"),
                                 QStringLiteral("a\"b,c"), QStringLiteral("****"));
               })
            << afterTime(",\"HQ2001ABCDE\",\"0xA042\",\"SetValue\",\"Settings/Name\","
                         "\"a\"b,c\",\"****\"");
        QTest::newRow("start of update") << EventCall([=](LogHandler& h) {
            h.logStartOfUpdate(serial, 0xA042, QStringLiteral("uid"), QStringLiteral("v1.02"),
                               QStringLiteral("v1.10"));
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","StartOfUpdate","uid","v1.02","v1.10")");
        // Result codes aren't padded, unlike product ids: 0 gives 0x0, not 0x0000.
        QTest::newRow("end of update, success") << EventCall([=](LogHandler& h) {
            h.logEndOfUpdate(serial, 0xA042, QStringLiteral("uid"), 0);
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","EndOfUpdate","uid","0x0")");
        QTest::newRow("end of update, error") << EventCall([=](LogHandler& h) {
            h.logEndOfUpdate(serial, 0xA042, QStringLiteral("uid"), 65535);
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","EndOfUpdate","uid","0xFFFF")");
        QTest::newRow("PIN change leaves the PIN out") << EventCall([=](LogHandler& h) {
            h.logPinChange(serial, 0xA042, QStringLiteral("uid"), QStringLiteral("918273"));
        }) << afterTime(R"(,"HQ2001ABCDE","0xA042","PinChange","uid")");
        QTest::newRow("application to background")
            << EventCall([](LogHandler& h) { h.logAppToBackground(2); })
            << afterTime(R"(,"","","AppToBackground","","2")");
        QTest::newRow("text outside ASCII") << EventCall([=](LogHandler& h) {
            h.logEvent(serial, 1, QStringLiteral("Custom"), QStringLiteral("uid"),
                       {QStringLiteral("Grüße µ")});
        }) << afterTime(R"(,"HQ2001ABCDE","0x0001","Custom","uid","Grüße µ")");
    }

    void lineFormats()
    {
        QFETCH(EventCall, call);
        QFETCH(QString, expected);

        LogHandler handler;
        call(handler);
        const QByteArray bytes = readAll(handler.currentEventLogFile());
        // Checked on the raw bytes because linesOf() gives the same lines with or without the last
        // line feed.
        QVERIFY(bytes.endsWith('\n'));
        const QStringList lines = linesOf(handler.currentEventLogFile());
        QCOMPARE(lines.size(), 2); // the start line, then this one
        QCOMPARE(restAfterTime(lines.last()), expected);
        // Holds for the whole file, start line included. The PIN row is the one that passes in
        // these digits.
        QVERIFY(!bytes.contains("918273"));
    }

    // The offset is written after the clock time and doesn't shift it: 19,800 seconds are 5 hours
    // and 30 minutes, hence +05:30. Offset zero is written as Z.
    void timeField_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("expected");

        QTest::newRow("UTC") << 0 << QStringLiteral("2026-03-04T05:06:07.089Z");
        QTest::newRow("east") << 3600 << QStringLiteral("2026-03-04T05:06:07.089+01:00");
        QTest::newRow("east, half hour")
            << 19800 << QStringLiteral("2026-03-04T05:06:07.089+05:30");
        QTest::newRow("west, half hour")
            << -16200 << QStringLiteral("2026-03-04T05:06:07.089-04:30");
    }

    void timeField()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, expected);

        // The 89 milliseconds also check the padding to three digits, .089.
        const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::OffsetFromUTC,
                             offsetSeconds);
        QCOMPARE(LogHandler::eventTimeText(time), expected);
    }

    void localTimeFieldNamesTheInstant()
    {
        // Whatever the machine's zone, the text must read back as the same
        // moment.
        const QDateTime now = QDateTime::currentDateTime();
        const QString text = LogHandler::eventTimeText(now);
        QVERIFY(QRegularExpression(QLatin1Char('^') + kTimePattern + QLatin1Char('$'))
                    .match(text)
                    .hasMatch());
        // Compares instants, not clock fields. This works only because the text carries its
        // offset; a bare local time would be ambiguous in the hour that repeats when summer time
        // ends.
        QCOMPARE(QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch(),
                 now.toMSecsSinceEpoch());
    }

    void unwritableFolderCostsOnlyTheLines()
    {
        // A file where the folder should be: nothing can be created in it.
        QVERIFY(QDir().mkpath(QFileInfo(mFolder).path()));
        QFile blocker(mFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Set before the handler is built, as the start line already fails to open the file. The
        // test also fails if this warning never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Error opening event log")));
        LogHandler handler;
        handler.logAppToBackground(1);
        // The file chosen for the run stays in the list although it could not be created.
        QCOMPARE(handler.eventLogFiles().size(), 1);
        QVERIFY(QFileInfo(mFolder).isFile());
        // The same failure again: the terminal heard it once, the support log
        // keeps both.
        QCOMPARE(handler.getLog().count(QStringLiteral("Error opening event log")), 2);
    }
};

// A guiless main is enough, as nothing here needs a window system. The moc output is included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_EventLog)
#include "tst_eventlog.moc"
