// A whole conversion of fuzzed log records: each input line is one record's
// data text, written into a real log database and converted synchronously.
// A success must leave a workbook whose every part parses as XML and whose
// every cell number is finite; a failure must leave no file behind.
#include "fuzz/FuzzKit.h"
#include "tests/tools/GatewayLogWriter.h"
#include "tools/PRAVIKSQLiteQueueToXLS.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> gDir;

void checkPart(QuaZip& archive)
{
    QuaZipFile part(&archive);
    fuzzkit::check(part.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            bool ok = false;
            const double value = xml.readElementText().toDouble(&ok);
            fuzzkit::check(ok && std::isfinite(value));
        }
    }
    fuzzkit::check(!xml.hasError());
    part.close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every input makes a database, a workbook and their temporary files:
    // in memory where the system has a folder there, not on a disk that
    // journals each of them.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    fuzzkit::app();
    fuzzkit::quiet();
    gDir = std::make_unique<QTemporaryDir>();
    fuzzkit::check(gDir->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString database = gDir->filePath(QStringLiteral("log.db"));
    const QString output = gDir->filePath(QStringLiteral("log.xlsx"));
    QFile::remove(database);
    QFile::remove(output);
    const QList<QByteArray> lines = bytes.split('\n').mid(0, 64);
    fuzzkit::check(writeGatewayLog(
        database, lines.size(), [&](qint64 i) { return QString::fromUtf8(lines.at(i)); },
        // Out of order on purpose: the converter sorts by time.
        [](qint64 i) { return 1704067200 + ((i * 7) % 13) * 1800; }));

    bool succeeded = false;
    int results = 0;
    {
        PRAVIKSQLiteQueueToXLS converter;
        QObject::connect(&converter, &PRAVIKSQLiteQueueToXLS::signalSuccess, [&](int) {
            succeeded = true;
            ++results;
        });
        QObject::connect(&converter, &PRAVIKSQLiteQueueToXLS::signalError,
                         [&](const QString&) { ++results; });
        QObject::connect(&converter, &PRAVIKSQLiteQueueToXLS::signalCancelled, [&] { ++results; });
        converter.setXLSXOutputFile(output);
        converter.openDatabaseFile(database);
        converter.doWork();
    }
    fuzzkit::check(results == 1);
    fuzzkit::check(QFile::exists(output) == succeeded);
    if (!succeeded)
        return 0;

    QuaZip archive(output);
    fuzzkit::check(archive.open(QuaZip::mdUnzip));
    int parts = 0;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        checkPart(archive);
        ++parts;
    }
    fuzzkit::check(parts > 0 && archive.getZipError() == 0);
    archive.close();
    return 0;
}
