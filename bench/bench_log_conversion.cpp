// The gateway log converter on a generated log of N records (default 20,000;
// --records=500000 for the large case), each figure beside a reference in the
// same run:
//  - the whole conversion to a workbook, run as a child process: wall time and
//    peak resident memory, beside `sqlite3` dumping the same table to CSV and
//    `zip` packing it (one shell child, its descendants counted), the two
//    taking turns P times; the ratio is taken pair by pair and its median
//    quoted, so a slow spell of the machine hits both sides of a pair alike;
//  - the GUI thread's block inside stop() when a running conversion is
//    cancelled, beside one 60 Hz frame;
//  - the two time-ordered walks of the log table the conversion makes, beside
//    one plain scan of it.
// Options: --records=N, --pairs=P (conversions and references, default 5),
// --runs=R (stop() cancels, default 5). Quote the figures of an optimised
// build: the line after the pairs says which kind this is. Timings are
// printed, never asserted; a failed conversion or a wrong answer ends with
// exit code 1.

#include "tests/tools/GatewayLogWriter.h"
#include "tools/PRAVIKSQLiteQueueToXLS.h"
#include "tools/PRAVIKSQLiteQueueToXLSController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct ChildRun
{
    double seconds = -1;
    double peakMiB = -1;
    bool ok = false;
};

// Runs argv as a child process: wall time, and the peak resident size of it
// and the children it waited for.
ChildRun runChild(const QStringList& arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A log like a gateway's: mostly Log Data records of eight values over two
// instances, every twelfth an hourly-delta record, every fiftieth with a bad
// value whose error text is unique (its row id is in it).
bool writeLog(const QString& path, qint64 records)
{
    const auto dataOf = [](qint64 i) {
        if (i % 12 == 11)
            return QStringLiteral("c=3&Gb=%1.25&Gc=%2&Pb=%3.5&Pg=0.75")
                .arg(i % 97)
                .arg(i % 13)
                .arg(i % 7);
        return QStringLiteral("c=1&lt=%1.5&lg=%2&IV1[1]=%3.125&IV1[2]=%4.5&II2[1]=%5"
                              "&II1[2]=%6&IV2[1]=%7&OF=state %8")
            .arg(i % 1000)
            .arg(i % 360)
            .arg(230 + i % 20)
            .arg(i % 48)
            .arg(i % 4)
            .arg(i % 50 == 7 ? QStringLiteral("bad") : QString::number(i % 30))
            .arg(i % 600)
            .arg(i % 5);
    };
    // A few records a little out of time order, as a gateway writes them
    // after a clock step.
    const auto timeOf = [](qint64 i) {
        return 1704067200 + i * 10 - (i % 100 == 3 ? 25 : 0);
    };
    return writeGatewayLog(path, records, dataOf, timeOf);
}

int convertInThisProcess(const QString& database, const QString& output)
{
    PRAVIKSQLiteQueueToXLS converter;
    bool ok = false;
    QObject::connect(&converter, &PRAVIKSQLiteQueueToXLS::signalSuccess, [&](int) { ok = true; });
    QObject::connect(&converter, &PRAVIKSQLiteQueueToXLS::signalError,
                     [](const QString& error) { std::fprintf(stderr, "%s\n", qPrintable(error)); });
    converter.setXLSXOutputFile(output);
    converter.openDatabaseFile(database);
    converter.doWork();
    return ok ? 0 : 1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds the calling thread spends in stop() once the conversion has
// reached `percent`, or -1 when it never did or ended otherwise.
double stopBlockMs(const QString& database, const QString& output, int percent)
{
    QFile::remove(output);
    PRAVIKSQLiteQueueToXLSController controller;
    QEventLoop loop;
    bool reached = false;
    bool cancelled = false;
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalProgress, [&](int p) {
        if (p >= percent && !reached) {
            reached = true;
            loop.quit();
        }
    });
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalSuccess, &loop,
                     &QEventLoop::quit);
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalError, &loop,
                     &QEventLoop::quit);
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalCancelled,
                     [&] { cancelled = true; });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    controller.start(database, output);
    loop.exec();
    if (!reached)
        return -1;
    QElapsedTimer timer;
    timer.start();
    controller.stop();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The result comes queued from the finished worker.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (!cancelled || QFile::exists(output))
        return -1;
    return ms;
}

// Seconds to walk the table with `sql` `times` times, reading every column
// of every record as the conversion does.
double walkSeconds(const QString& database, const QString& sql, int times, qint64& rows)
{
    double seconds = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("r"));
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QElapsedTimer timer;
            timer.start();
            rows = 0;
            for (int t = 0; t < times; ++t) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                query.exec(sql);
                while (query.next()) {
                    rows += query.value(0).toLongLong() >= 0 ? 1 : 0;
                    query.value(1).toLongLong();
                    query.value(2).toString();
                }
            }
            seconds = double(timer.nsecsElapsed()) / 1e9;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("r"));
    return seconds;
}

qint64 option(const QStringList& args, const QString& name, qint64 fallback)
{
    for (const QString& a : args)
        if (a.startsWith(name))
            return a.mid(name.size()).toLongLong();
    return fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A debug line per bad value and per percent would be timed with the rest.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.tools.debug=false"));
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--convert"))
        return convertInThisProcess(args.at(2), args.at(3));

    const qint64 records = option(args, QStringLiteral("--records="), 20000);
    const int runs = int(option(args, QStringLiteral("--runs="), 5));
    const int pairs = int(std::max<qint64>(1, option(args, QStringLiteral("--pairs="), 5)));
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("log.db"));
    if (!dir.isValid() || !writeLog(database, records)) {
        std::fprintf(stderr, "could not write the log\n");
        return 1;
    }
    std::printf("log of %lld records: %.1f MiB\n", records,
                double(QFile(database).size()) / (1024.0 * 1024.0));

    // The whole conversion, and its reference, taking turns.
    const QString output = dir.filePath(QStringLiteral("log.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("log.csv"));
    const QString zip = dir.filePath(QStringLiteral("log.zip"));
    std::vector<double> ratios;
    std::vector<double> conversionSeconds;
    std::vector<double> referenceSeconds;
    std::vector<double> peakRatios;
    ChildRun conversion;
    ChildRun reference;
    for (int p = 0; p < pairs; ++p) {
        QFile::remove(output);
        QFile::remove(csv);
        QFile::remove(zip);
        conversion = runChild({QCoreApplication::applicationFilePath(), QStringLiteral("--convert"),
                               database, output});
        reference = runChild(
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("sqlite3 -csv '%1' 'SELECT * FROM queue' > '%2' && zip -q '%3' '%2'")
                 .arg(database, csv, zip)});
        if (!conversion.ok || !reference.ok) {
            std::fprintf(stderr, "conversion %d, reference %d\n", conversion.ok, reference.ok);
            return 1;
        }
        conversionSeconds.push_back(conversion.seconds);
        referenceSeconds.push_back(reference.seconds);
        ratios.push_back(conversion.seconds / reference.seconds);
        peakRatios.push_back(conversion.peakMiB / reference.peakMiB);
        std::printf("pair %d: conversion %.3f s, sqlite3 + zip %.3f s: x%.2f\n", p + 1,
                    conversion.seconds, reference.seconds, ratios.back());
    }
    std::printf("conversion      %8.3f s %8.1f MiB peak  (workbook %.1f MiB)\n",
                median(conversionSeconds), conversion.peakMiB,
                double(QFile(output).size()) / (1024.0 * 1024.0));
    std::printf("sqlite3 + zip   %8.3f s %8.1f MiB peak  (archive %.1f MiB)\n",
                median(referenceSeconds), reference.peakMiB,
                double(QFile(zip).size()) / (1024.0 * 1024.0));
    std::printf("  time x%.2f (median of %d pairs, x%.2f-%.2f), peak memory x%.2f\n",
                median(ratios), pairs, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), median(peakRatios));
#ifdef __OPTIMIZE__
    std::printf("  (optimised build)\n");
#else
    std::printf("  (unoptimised build: quote an optimised one)\n");
#endif

    // The two time-ordered walks beside one plain scan.
    qint64 orderedRows = 0;
    qint64 plainRows = 0;
    const double ordered = walkSeconds(
        database, QStringLiteral("SELECT * FROM queue ORDER BY timestamp ASC"), 2, orderedRows);
    const double plain = walkSeconds(database, QStringLiteral("SELECT * FROM queue"), 1, plainRows);
    if (orderedRows != 2 * records || plainRows != records) {
        std::fprintf(stderr, "walked %lld and %lld rows\n", orderedRows, plainRows);
        return 1;
    }
    std::printf("two ordered walks %6.3f s, one plain scan %6.3f s: x%.2f (%.0f %% of the "
                "conversion)\n",
                ordered, plain, ordered / plain, 100.0 * ordered / median(conversionSeconds));

    // The GUI thread's block in stop(), halfway through the writing pass.
    std::vector<double> blocks;
    for (int r = 0; r < runs; ++r) {
        const double ms = stopBlockMs(database, output, 75);
        if (ms < 0) {
            std::fprintf(stderr, "the cancel did not end as a cancel\n");
            return 1;
        }
        blocks.push_back(ms);
    }
    std::printf("stop() blocks the calling thread %.2f ms (median of %d, longest %.2f), x%.2f a "
                "60 Hz frame\n",
                median(blocks), runs, *std::max_element(blocks.begin(), blocks.end()),
                median(blocks) / (1000.0 / 60.0));

    return 0;
}
