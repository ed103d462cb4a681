/*
 * Checks the step from a gateway log database to a workbook, first in its small conversions
 * (column names, day numbers, number texts, field values) and then in whole runs of the
 * controller. The small tests take their rows from a _data slot and call one function on them. A
 * whole run writes a database, attaches a Results to a controller, calls start() and lets the
 * event loop turn until a result signal arrives. It then compares the signals heard and the files
 * left in the folder with what was there before. Process-wide settings that a run changes, such as
 * the file size limit or TMPDIR, are put back before the checks that could leave the function
 * early.
 */
#include "platform/wholefile/SystemReason.h"
#include "tests/platform/DecimalCommaLocale.h"
#include "tests/tools/GatewayLogFixture.h"
#include "tools/DataAttribute.h"
#include "tools/Field.h"
#include "tools/PRAVIKSQLiteQueueToXLS.h"
#include "tools/PRAVIKSQLiteQueueToXLSController.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"
#include "tools/StreamSheet.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

// Record i has the time 1704067200 + i and the values i and -i.5, so record 2 holds -2.5. The
// fixture uses the path as the name of its SQL connection too, and returns an empty text if the
// database cannot be opened.
QString makeLog(const QString& path, int count)
{
    return GatewayLogFixture::writeLog(path, count);
}

// The result signals of one conversion.
struct Results
{
    // The spies hear nothing emitted before they exist, so a Results has to be made before
    // start(), which can report an error before it returns.
    explicit Results(PRAVIKSQLiteQueueToXLSController& c)
        : success(&c, &PRAVIKSQLiteQueueToXLSController::signalSuccess),
          error(&c, &PRAVIKSQLiteQueueToXLSController::signalError),
          cancelled(&c, &PRAVIKSQLiteQueueToXLSController::signalCancelled),
          progress(&c, &PRAVIKSQLiteQueueToXLSController::signalProgress)
    {
    }
    // Progress is left out, since a conversion may report it many times before its one result.
    int count() const { return int(success.size() + error.size() + cancelled.size()); }
    // Waits for the one result, then lets anything queued behind it arrive.
    bool waitForOne()
    {
        // Returns at once if the result came during start(); otherwise it turns the event loop for
        // up to 30 seconds.
        const bool arrived = QTest::qWaitFor([this] { return count() > 0; }, 30000);
        // Without this further turn a second result still in the queue would go unnoticed; with it
        // the count becomes 2 and the wait returns false.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return arrived && count() == 1;
    }
    // The errors heard, for a failure's message.
    QString errors() const
    {
        // A spy keeps one argument list per emission, and the first argument of signalError is its
        // text.
        QStringList texts;
        for (const QList<QVariant>& args : error)
            texts << args.first().toString();
        return QStringLiteral("errors: [%1]").arg(texts.join(QStringLiteral("; ")));
    }
    QSignalSpy success;
    QSignalSpy error;
    QSignalSpy cancelled;
    QSignalSpy progress;
};

} // namespace

// Slots run in the order declared here, and a slot with a _data partner runs once per row of it.
class TestPravikSqliteToXls : public QObject
{
    Q_OBJECT

private slots:
    void columnNames_data();
    void columnNames();
    void serialDays_data();
    void serialDays();
    void numberTexts_data();
    void numberTexts();
    void exceptionMessageIsReplaced();
    void readableValues_data();
    void readableValues();
    void failures_data();
    void failures();
    void outputPlaces_data();
    void outputPlaces();
    void quitDuringConversion();
    void secondStartWhileRunning();
    void nextStartedFromTheResult_data();
    void nextStartedFromTheResult();
    void cellsUnderADecimalCommaLocale();

private:
    // Shared by the slots and removed with the test object. Tests that use it choose their own
    // names inside, such as full-0 and full-1, so that one run's files don't show up in another's
    // folder listing.
    QTemporaryDir mDir;
};

void TestPravikSqliteToXls::columnNames_data()
{
    // Columns count from 1 in letters worth 1 to 26, with no letter for zero, so 0 gives an empty
    // name. 703 is 1*676 + 1*26 + 1, AAA, and 16384 is 24*676 + 6*26 + 4, XFD, the last column a
    // sheet can have.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    const QList<QPair<int, QString>> rows = {{0, ""},     {1, "A"},     {26, "Z"},
                                             {27, "AA"},  {52, "AZ"},   {53, "BA"},
                                             {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [column, name] : rows)
        QTest::addRow("%d", column) << column << name;
}

void TestPravikSqliteToXls::columnNames()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(intToXlsxColumnName(column), name);
}

void TestPravikSqliteToXls::serialDays_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<double>("serial");
    QTest::newRow("1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 1.0;
    QTest::newRow("1900-02-28 noon") << QDateTime(QDate(1900, 2, 28), QTime(12, 0)) << 60.5;
    // The 60th real day of 1900 has the number 61, because the workbook's day count includes a 29
    // February 1900 that the calendar lacks.
    QTest::newRow("1900-03-01") << QDateTime(QDate(1900, 3, 1), QTime(0, 0)) << 61.0;
    QTest::newRow("2024-01-01") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << 45292.0;
    // A time of day is a fraction of the day, and a minute is one part in 1440.
    QTest::newRow("2024-01-01 00:01")
        << QDateTime(QDate(2024, 1, 1), QTime(0, 1)) << 45292.0 + 1.0 / 1440;
    // Summer time: the wall clock, no extra hour.
    QTest::newRow("2024-07-01 12:00") << QDateTime(QDate(2024, 7, 1), QTime(12, 0)) << 45474.5;
}

void TestPravikSqliteToXls::serialDays()
{
    QFETCH(QDateTime, local);
    QFETCH(double, serial);
    // QCOMPARE lets doubles differ by about one part in 10^12. At 45292 that is some 4
    // milliseconds, so a lost minute or hour still fails.
    QCOMPARE(datetimeToNumber(local), serial);
    // The same instant given in UTC reads the same local wall clock.
    QCOMPARE(datetimeToNumber(local.toUTC()), serial);
}

void TestPravikSqliteToXls::numberTexts_data()
{
    // The cell text of a number is the one the program wrote with Qt's
    // shortest form: workbooks read back byte for byte as before.
    QTest::addColumn<double>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    // The sign of a negative zero is dropped.
    QTest::newRow("negative zero") << -0.0 << QByteArray("0");
    QTest::newRow("fraction") << -230.125 << QByteArray("-230.125");
    // The sum is not the double nearest to 0.3, so it takes 17 digits to read back as the same
    // value.
    QTest::newRow("binary fraction") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
    // The exponent has at least two digits: 1e-04 takes five characters against six for 0.0001.
    QTest::newRow("small, scientific shorter") << 0.0001 << QByteArray("1e-04");
    // Both forms take eight characters here, 0.000123 and 1.23e-04, and the fixed one is kept.
    QTest::newRow("small, fixed shorter") << 0.000123 << QByteArray("0.000123");
    // Five characters against the six of 100000. One power of ten lower, 10000 and 1e+04 are
    // equally long and the fixed form is kept.
    QTest::newRow("round, scientific shorter") << 100000.0 << QByteArray("1e+05");
    QTest::newRow("round, a tie goes fixed") << 10000.0 << QByteArray("10000");
    QTest::newRow("integer") << 1234567.0 << QByteArray("1234567");
    // Seventeen digits identify this double. The remaining places are filled with zeros, not with
    // the digits of its exact value, which ends in 168.
    QTest::newRow("long integer, zeros not digits")
        << 12345678901234567890.0 << QByteArray("12345678901234567000");
    QTest::newRow("three-digit exponent") << 1.5e-100 << QByteArray("1.5e-100");
    QTest::newRow("largest") << 1.7976931348623157e308 << QByteArray("1.7976931348623157e+308");
    // One digit is enough for the smallest double above zero, as no other double lies nearer to
    // 5e-324.
    QTest::newRow("subnormal") << 5e-324 << QByteArray("5e-324");
}

void TestPravikSqliteToXls::numberTexts()
{
    QFETCH(double, number);
    QFETCH(QByteArray, text);
    // The buffer starts with a byte of its own, to show that the number is appended and what was
    // there stays.
    QByteArray out("x");
    appendShortestNumber(out, number);
    QCOMPARE(out, "x" + text);
    // Compared with Qt's own text as well, so that the expected texts above can't drift from the
    // form they stand for.
    QCOMPARE(out.mid(1), QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1());
}

void TestPravikSqliteToXls::exceptionMessageIsReplaced()
{
    PRAVIKSQLiteQueueToXLSExceptions::ParseError error;
    // A second << replaces the text instead of extending it, so a message has to be put together
    // before it is streamed in.
    error << QStringLiteral("first") << QStringLiteral("second");
    QCOMPARE(error.toString(), QStringLiteral("second"));
    QCOMPARE(QByteArray(error.what()), QByteArray("second"));
}

void TestPravikSqliteToXls::readableValues_data()
{
    // A value that starts with "error:" means that an exception is expected, with the rest as its
    // exact message. A bare "error:" accepts any message.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    const QString floatError = QStringLiteral(
        "Corrupt data from row ID 7: Data type of field 'lt' is specified as float, but "
        "value '%1' can't be converted to float.");
    QTest::newRow("enum text") << "s"
                               << "3" << QVariant(QStringLiteral("On"));
    // A number the enum has no text for is passed on as it was written, still as a string and not
    // as an int.
    QTest::newRow("enum without text") << "s"
                                       << "7" << QVariant(QStringLiteral("7"));
    QTest::newRow("enum not a number")
        << "s"
        << "x"
        << QVariant(QStringLiteral("error:Corrupt data from row ID 7: Data type of field 's' is "
                                   "specified as enum, but value 'x' can't be converted to int."));
    // 4294967296 is 2^32, one more than 32 bits can hold, so it must be refused and not wrap round
    // to 0.
    QTest::newRow("enum too large") << "s"
                                    << "4294967296" << QVariant(QStringLiteral("error:"));
    QTest::newRow("enum without rows") << "AZAT"
                                       << "1" << QVariant(QStringLiteral("1"));
    QTest::newRow("float") << "lt"
                           << "12.5" << QVariant(12.5);
    QTest::newRow("float digits") << "lt"
                                  << "52.123456" << QVariant(52.123456);
    // Qt's own text-to-double conversion accepts nan and inf, so these need a refusal of their
    // own. A decimal comma and an empty text are errors too, while an empty string field further
    // down is a valid value.
    for (const char* bad : {"abc", "nan", "inf", "-inf", "NaN", "1,5", ""})
        QTest::addRow("float %s", bad)
            << "lt" << bad << QVariant(QStringLiteral("error:") + floatError.arg(bad));
    QTest::newRow("string") << "v"
                            << "hello" << QVariant(QStringLiteral("hello"));
    QTest::newRow("empty string") << "v"
                                  << "" << QVariant(QString());
}

void TestPravikSqliteToXls::readableValues()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    PRAVIKSQLiteQueueToXLS worker;
    const auto attribute = worker.attributes().constFind(code);
    QVERIFY(attribute != worker.attributes().cend());
    // The field holds a pointer to the attribute found through the worker, and 7 is the row ID
    // that the expected messages name.
    const Field field{&*attribute, QString(), text, 7};
    QVariant read;
    try {
        read = field.getUserReadableValue();
    } catch (const AnnotatedException& e) {
        // An exception in a row that expects a value fails here and shows its message.
        QVERIFY2(value.toString().startsWith(QLatin1String("error:")), qPrintable(e.toString()));
        // Six characters is the length of "error:".
        const QString expected = value.toString().mid(6);
        if (!expected.isEmpty())
            QCOMPARE(e.toString(), expected);
        return;
    }
    // Also catches a row that expects an exception when none came, as the value read differs from
    // its "error:" text.
    QCOMPARE(read, value);
    // QVariant can call two numbers of different types equal, such as the integer 3 and the double
    // 3.0, so the type is compared by itself.
    QCOMPARE(read.metaType(), value.metaType());
}

void TestPravikSqliteToXls::failures_data()
{
    // The kind selects what the test body does to the run. The message is the start of the error
    // text, with @db standing for the database path, and an empty one means that signalCancelled
    // is expected instead.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // A workbook of the same name there before: the user said it may be
    // replaced, but only by a complete one.
    QTest::addColumn<bool>("old");
    QTest::newRow("missing database") << "missing"
                                      << "Sqlite file @db not found" << true;
    QTest::newRow("unreadable database") << "folder"
                                         << "Opening @db failed: " << false;
    QTest::newRow("disk full") << "full"
                               << "Error writing" << false;
    QTest::newRow("disk full, a workbook there") << "full"
                                                 << "Error writing" << true;
    QTest::newRow("cancel before the worker runs") << "cancel-early"
                                                   << "" << true;
    QTest::newRow("cancel in the middle") << "cancel"
                                          << "" << false;
    QTest::newRow("cancel in the middle, a workbook there") << "cancel"
                                                            << "" << true;
}

// Each failure ends in one result signal and leaves the folder as it was: no
// new workbook, an old one unchanged, nothing half-written beside it. The
// same output path works afterwards, and replaces the old workbook.
void TestPravikSqliteToXls::failures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, old);
    // The flag is written as 0 or 1, so the two rows of kind "cancel" work in cancel-0 and
    // cancel-1.
    const QString folder = mDir.filePath(QStringLiteral("%1-%2").arg(kind).arg(old));
    QVERIFY(QDir().mkpath(folder));
    // Made for the failing kinds too, because the retry at the end needs a readable database. The
    // larger log leaves time for a cancel while rows are still being converted.
    const QString good =
        makeLog(folder + QStringLiteral("/good.db"), kind == "cancel" ? 20000 : 3000);
    QVERIFY(!good.isEmpty());
    const QString out = folder + QStringLiteral("/out.xlsx");
    QString db = good;
    if (kind == "missing")
        db = folder + QStringLiteral("/none.db");
    if (kind == "folder")
        db = folder;
    if (old) {
        QFile existing(out);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Four bytes that are no workbook, so a replaced or shortened file is easy to tell from
        // the old one.
        existing.write("mine");
    }
    // Hidden files are listed as well, so a temporary file with a leading dot would be seen.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    rlimit saved{};
    if (kind == "full") {
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it lets the write fail with EFBIG, the reason the error text has to end with.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit low = saved;
        // 64 KiB, set after the database has been written, since the limit holds for the whole
        // process. Just the soft limit is lowered, so it can be raised again without special
        // rights.
        low.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    controller.start(db, out);
    // Stops before this thread's event loop has turned since start().
    if (kind == "cancel-early")
        controller.stop();
    if (kind == "cancel") {
        // At least four progress reports have come in, so the conversion is under way when it is
        // stopped.
        QVERIFY(QTest::qWaitFor([&] { return results.progress.size() > 3; }, 30000));
        controller.stop();
    }
    const bool one = results.waitForOne();
    // Put back before the check of the result: a failing QVERIFY returns from the function and
    // would leave the limit on for the tests that follow.
    if (kind == "full")
        setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(one);

    if (message.isEmpty()) {
        QCOMPARE(results.cancelled.size(), 1);
    } else {
        QCOMPARE(results.error.size(), 1);
        const QString error = results.error.first().first().toString();
        const QString expected =
            QString(message).replace(QLatin1String("@db"), db).replace(QLatin1String("@out"), out);
        // Compared by its start, because the system's reason after it is checked apart for the
        // full disk.
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        // The system's reason, which is what the user can act on.
        if (kind == "full")
            QVERIFY2(error.endsWith(QStringLiteral(": ") + wholefile::systemReason(EFBIG)),
                     qPrintable(error));
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    if (old) {
        QFile existing(out);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("mine"));
    }

    // Fresh spies on the same controller, so the counts start at zero and the first run's result
    // is not taken for the second's.
    Results retry(controller);
    controller.start(good, out);
    QVERIFY(retry.waitForOne());
    QVERIFY2(retry.success.size() == 1, qPrintable(retry.errors()));
    QCOMPARE(retry.progress.last().first().toInt(), 100);
    QFile workbook(out);
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    // The first two bytes of a zip archive, which an xlsx file is.
    QCOMPARE(workbook.read(2), QByteArray("PK"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("good.db"), QStringLiteral("out.xlsx")}));
}

void TestPravikSqliteToXls::outputPlaces_data()
{
    // Where the workbook goes, against the folder of the test: the error
    // the user reads ("" for a success), @out and @here standing for the
    // output and a plain file in the folder.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tmpdirRefuses");
    QTest::newRow("temporary folder that takes no file") << "out.xlsx"
                                                         << "" << true;
    // With an empty output the path is the folder's own with a slash at the end.
    QTest::newRow("the folder, typed with a slash")
        << ""
        << "@out is a folder. Type a file name for the workbook." << false;
    QTest::newRow("a folder named like a workbook")
        << "book.xlsx/"
        << "@out is a folder. Type a file name for the workbook." << false;
    QTest::newRow("the database itself")
        << "log.db"
        << "The output file is the database itself. Choose another output file." << false;
    // "plain" is a file, so a path through it fails with ENOTDIR, for root as well, where a folder
    // without write permission would not stop root.
    QTest::newRow("a folder that takes no file")
        << "plain/out.xlsx"
        << "Cannot write into the folder @here/plain: " + wholefile::systemReason(ENOTDIR) << false;
}

// The rows are staged beside the workbook, not in the temporary folder, and
// an output that cannot be written says why at START, before a row is read.
void TestPravikSqliteToXls::outputPlaces()
{
    QFETCH(QString, output);
    QFETCH(QString, message);
    QFETCH(bool, tmpdirRefuses);
    // Made before TMPDIR is changed, as QTemporaryDir creates its folder in the temporary folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString here = dir.path();
    const QString db = makeLog(here + QStringLiteral("/log.db"), 3000);
    QVERIFY(!db.isEmpty());
    QVERIFY(QDir(here).mkpath(QStringLiteral("book.xlsx")));
    QFile plain(here + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString out = here + QLatin1Char('/') + output;
    const QStringList before =
        QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QByteArray savedTmp = qgetenv("TMPDIR");
    // A folder that takes no file, for any user, root too, as a full disk
    // would: Qt falls back to another folder only for a TMPDIR that is none.
    if (tmpdirRefuses)
        qputenv("TMPDIR", "/proc/self");
    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    controller.start(db, out);
    // Read before the event loop turns again, so it counts just the errors that start() emitted
    // before it returned.
    const int errorsAtStart = int(results.error.size());
    const bool one = results.waitForOne();
    // Restored ahead of the checks, so a failing one can't leave later tests with a temporary
    // folder that takes no file.
    qputenv("TMPDIR", savedTmp);
    QVERIFY(one);
    QCOMPARE(errorsAtStart, message.isEmpty() ? 0 : 1);

    if (message.isEmpty()) {
        QVERIFY2(results.success.size() == 1, qPrintable(results.errors()));
        QStringList after = before;
        after << output;
        // The folder listing is sorted by name, so the new entry has to be sorted in: out.xlsx
        // comes between log.db and plain.
        after.sort();
        QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 after);
        return;
    }
    QCOMPARE(results.error.size(), 1);
    QCOMPARE(
        results.error.first().first().toString(),
        QString(message).replace(QLatin1String("@out"), out).replace(QLatin1String("@here"), here));
    QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The listing above shows book.xlsx itself but not its content, where a staged file could have
    // been left.
    QVERIFY(QDir(here + QStringLiteral("/book.xlsx"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A conversion still running when the program quits is cancelled: its
// workbook is removed and its thread ended.
void TestPravikSqliteToXls::quitDuringConversion()
{
    const QString folder = mDir.filePath(QStringLiteral("quit"));
    QVERIFY(QDir().mkpath(folder));
    const QString db = makeLog(folder + QStringLiteral("/log.db"), 20000);
    const QString out = folder + QStringLiteral("/out.xlsx");
    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    // With qApp as the context the lambda runs in the main thread, inside the exec() below, so
    // quit() ends that loop.
    connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalProgress, qApp, [](int percent) {
        if (percent > 2)
            QCoreApplication::quit();
    });
    controller.start(db, out);
    QCoreApplication::exec();
    // The cancelled signal may come while exec() is ending or afterwards; the wait covers both.
    QVERIFY(results.waitForOne());
    QCOMPARE(results.cancelled.size(), 1);
    QVERIFY(!QFile::exists(out));
}

void TestPravikSqliteToXls::secondStartWhileRunning()
{
    const QString folder = mDir.filePath(QStringLiteral("twice"));
    QVERIFY(QDir().mkpath(folder));
    const QString db = makeLog(folder + QStringLiteral("/log.db"), 5000);
    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    controller.start(db, folder + QStringLiteral("/a.xlsx"));
    controller.start(db, folder + QStringLiteral("/b.xlsx"));
    // Read straight after the second start() with no wait, so the refusal has to be emitted before
    // start() returns.
    QCOMPARE(results.error.size(), 1);
    QCOMPARE(results.error.first().first().toString(),
             QStringLiteral("Starting thread with an already active thread."));
    // The running conversion goes on and reports by itself.
    QVERIFY(QTest::qWaitFor([&] { return results.success.size() == 1; }, 30000));
    QVERIFY(QFile::exists(folder + QStringLiteral("/a.xlsx")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/b.xlsx")));
}

void TestPravikSqliteToXls::nextStartedFromTheResult_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("after a success") << false;
    QTest::newRow("after an error in the worker") << true;
}

// The user presses Convert again the moment the result is shown: the
// converter that reported it takes the next conversion.
void TestPravikSqliteToXls::nextStartedFromTheResult()
{
    QFETCH(bool, firstFails);
    const QString folder = mDir.filePath(QStringLiteral("next-%1").arg(firstFails));
    QVERIFY(QDir().mkpath(folder));
    const QString db = makeLog(folder + QStringLiteral("/log.db"), 300);
    const QString second = folder + QStringLiteral("/second.xlsx");
    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    // The second conversion emits a result too. Without this flag it would start a third, and so
    // on without end.
    bool again = false;
    const auto startAgain = [&] {
        if (!again) {
            again = true;
            controller.start(db, second);
        }
    };
    // A direct connection calls start() while the signal is still being emitted, so the controller
    // must be ready for a new run before it reports the old one. The spies were connected earlier
    // and have recorded the result by then.
    connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalSuccess, &controller, startAgain,
            Qt::DirectConnection);
    connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalError, &controller, startAgain,
            Qt::DirectConnection);
    // A folder passes the start's check and fails in the worker.
    controller.start(firstFails ? folder : db, folder + QStringLiteral("/first.xlsx"));
    // Two results are expected: two successes, or the error of the first run and the success of
    // the second.
    QVERIFY(QTest::qWaitFor([&] { return results.count() >= 2; }, 30000));
    QVERIFY2(results.error.size() == (firstFails ? 1 : 0), qPrintable(results.errors()));
    QCOMPARE(results.success.size(), firstFails ? 1 : 2);
    QVERIFY(QFile::exists(second));
}

// The program takes its C locale from the environment, where a German or
// French one has a decimal comma: the cells still hold numbers with a point,
// the timestamps with their time of day.
void TestPravikSqliteToXls::cellsUnderADecimalCommaLocale()
{
    // Made ahead of the conversion and kept to the end of the function; if it is not active, the
    // test is skipped rather than passed.
    const DecimalCommaLocale german;
    if (!german.active())
        QSKIP(DecimalCommaLocale::kMissing);

    const QString db = makeLog(mDir.filePath(QStringLiteral("comma.db")), 3);
    const QString out = mDir.filePath(QStringLiteral("comma.xlsx"));
    PRAVIKSQLiteQueueToXLSController controller;
    Results results(controller);
    controller.start(db, out);
    QVERIFY(results.waitForOne());
    QVERIFY2(results.success.size() == 1, qPrintable(results.errors()));

    QuaZip archive(out);
    QVERIFY(archive.open(QuaZip::mdUnzip));
    // The entry has to be chosen before the QuaZipFile is opened, since a file made on an open
    // archive reads the archive's current entry.
    QVERIFY(archive.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
    QuaZipFile part(&archive);
    QVERIFY(part.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(part.readAll());
    QMap<QString, QString> cells;
    // Collects the cells whose value element follows the cell tag directly, by reference such as
    // A3. A cell with other content in that place is left out.
    const QRegularExpression cell(
        QStringLiteral(R"re(<c r="([A-Z]+[0-9]+)"[^>]*><v>([^<]*)</v>)re"));
    for (const auto& match : cell.globalMatch(sheet))
        cells.insert(match.captured(1), match.captured(2));
    // The first record's time (00:00:00 UTC) on the local wall clock, by
    // Qt's own C-locale number text.
    const double first = datetimeToNumber(QDateTime::fromSecsSinceEpoch(1704067200));
    QCOMPARE(cells.value(QStringLiteral("A3")), QString::number(first, 'f', 10));
    // A5 is the third record, two seconds after the first. That is about 0.0000231 of a day, which
    // ten decimals show.
    QCOMPARE(cells.value(QStringLiteral("A5")), QString::number(first + 2 / 86400.0, 'f', 10));
    // The current value of record 2, which a decimal comma would have turned into -2,5.
    QVERIFY2(cells.values().contains(QStringLiteral("-2.5")), qPrintable(sheet));
    // A whole number, a fraction with a point or a form such as 1e-04 matches; a comma anywhere
    // does not.
    const QRegularExpression number(QStringLiteral(R"(^-?[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?$)"));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        QVERIFY2(number.match(it.value()).hasMatch(), qPrintable(it.key() + ": " + it.value()));
}

// Runs under a QCoreApplication, which gives the tests their event loop without needing a display.
QTEST_GUILESS_MAIN(TestPravikSqliteToXls)
#include "tst_praviksqlitetoxls.moc"
