#include "tools/PRAVIKSQLiteQueueToXLS.h"

#include "platform/wholefile/SameFile.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"
#include "tools/StreamSheet.h"
#include "tools/ToolsLog.h"
#include "tools/XlsxStreamWriterException.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>
#include <QtCore/QUrlQuery>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

using namespace PRAVIKSQLiteQueueToXLSExceptions;

namespace {

const QString kDeviceTypesJson = QStringLiteral(":/res/json/deviceTypes.json");
const QString kEnumsJson = QStringLiteral(":/res/json/dataAttributeEnums.json");
const QString kAttributesJson = QStringLiteral(":/res/json/dataAttributes.json");

constexpr int kTimestampColumnWidth = 20;

// The objects of one table file; `Error` is the kind its JSON errors raise.
template <class Error>
QList<QJsonObject> readTable(const QString& path, const QString& notJson, const QString& notArray)
{
    if (!QFileInfo::exists(path))
        throw FileIOError() << PRAVIKSQLiteQueueToXLS::tr("%1 does not exist").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileIOError() << PRAVIKSQLiteQueueToXLS::tr("Error opening file %1").arg(path);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCDebug(lcKxTools) << "[PRAVIK]" << path << parseError.errorString();
        throw Error() << notJson;
    }
    if (!document.isArray())
        throw Error() << notArray;
    QList<QJsonObject> objects;
    const QJsonArray array = document.array();
    objects.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            throw Error() << PRAVIKSQLiteQueueToXLS::tr(
                "An entry in the json array is not an object");
        objects.append(value.toObject());
    }
    return objects;
}

} // namespace

PRAVIKSQLiteQueueToXLS::PRAVIKSQLiteQueueToXLS() : xlsxWriter(this)
{
    connectionName = QStringLiteral("PravikSqliteToXls-%1").arg(quintptr(this), 0, 16);
    logDataSheet = xlsxWriter.addSheet(QStringLiteral("Log Data"));
    hourlyDeltasSheet = xlsxWriter.addSheet(QStringLiteral("Hourly Deltas"));
    logDataSheet->setSplitPane(1, 2);
    hourlyDeltasSheet->setSplitPane(1, 2);
    parseDataAttributesJson();
    xlsxWriter.addStyle(dateTimeFormat);
}

PRAVIKSQLiteQueueToXLS::~PRAVIKSQLiteQueueToXLS()
{
    qCDebug(lcKxTools) << "PRAVIKSQLiteQueueToXLS destructor";
    closeConnection();
}

// A file of that name is replaced once the conversion is complete: the user
// was asked before.
void PRAVIKSQLiteQueueToXLS::setXLSXOutputFile(const QString& path)
{
    if (path.isEmpty())
        throw FileIOError() << tr("Choose an output file first.");
    try {
        xlsxWriter.setXlsxFile(path);
    } catch (const XlsxStreamWriterException& e) {
        throw FileIOError() << e.toString();
    }
}

void PRAVIKSQLiteQueueToXLS::openDatabaseFile(const QString& path)
{
    // Only the check here, in the caller's thread: the connection belongs to
    // the thread that reads it.
    if (!QFileInfo::exists(path))
        throw SqLiteException() << tr("Sqlite file %1 not found").arg(path);
    databasePath = path;
    refuseOwnInput();
}

// Whatever the two texts are: a link, a second name or another spelling of
// the database's path would have the log replaced by its own workbook.
void PRAVIKSQLiteQueueToXLS::refuseOwnInput() const
{
    if (wholefile::sameFile(databasePath, xlsxWriter.xlsxFile()))
        throw FileIOError() << tr("The output file is the database itself. Choose another "
                                  "output file.");
}

void PRAVIKSQLiteQueueToXLS::openConnection()
{
    sqliteDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    sqliteDatabase.setDatabaseName(databasePath);
    // The log is the user's file and comes from another machine: it is only
    // read, and the functions its schema names run only from our own SQL.
    sqliteDatabase.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!sqliteDatabase.open())
        throw SqLiteException()
            << tr("Opening %1 failed: %2").arg(databasePath, sqliteDatabase.lastError().text());
    QSqlQuery pragma(sqliteDatabase);
    pragma.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
}

void PRAVIKSQLiteQueueToXLS::closeConnection()
{
    if (!sqliteDatabase.isValid())
        return;
    sqliteDatabase.close();
    sqliteDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

qint64 PRAVIKSQLiteQueueToXLS::getNumberOfSqliteRows()
{
    QSqlQuery query(sqliteDatabase);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT count(*) as amountOfRows FROM queue")) || !query.next())
        throw SqLiteException() << tr("SQLite DB error occurred: %1").arg(query.lastError().text());
    return query.value(QStringLiteral("amountOfRows")).toLongLong();
}

int PRAVIKSQLiteQueueToXLS::parseRowCommand(const QString& text) const
{
    bool ok = false;
    const int command = text.toInt(&ok, 10);
    if (!ok)
        throw ParseError() << tr("%1 cannot be converted to int").arg(text);
    if (command < 0 || command > 4)
        throw ParseError() << tr("%1 is not a valid command").arg(text);
    return command;
}

namespace {

// Whether `data` reads the same split at '&' and '=' as through the URL
// query reader: printable ASCII without percent escapes, which is how the
// gateway writes nearly every record.
bool isPlainQuery(const QString& data)
{
    for (const QChar c : data) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == u'%' || u == u'+' || u == u'#')
            return false;
    }
    return true;
}

// "IV1[2]" is the code "IV1" and the instance "2": the last bracketed run of
// ASCII digits, what the pattern "(.*)\\[([0-9]+)\\]" finds in a key of
// printable ASCII; a key without one has neither.
void splitInstance(QStringView key, QStringView& code, QStringView& instance)
{
    for (qsizetype close = key.lastIndexOf(u']'); close > 0;
         close = key.left(close).lastIndexOf(u']')) {
        qsizetype open = close - 1;
        while (open >= 0 && key.at(open).unicode() >= u'0' && key.at(open).unicode() <= u'9')
            --open;
        if (open >= 0 && open < close - 1 && key.at(open) == u'[') {
            code = key.left(open);
            instance = key.mid(open + 1, close - open - 1);
            return;
        }
    }
    code = QStringView();
    instance = QStringView();
}

// Calls `take(code, instance, value)` for each key=value pair of a record's
// data text, percent-decoded: "V[258]=12" is the code "V", the instance
// "258" and the value "12". The views live as long as the call.
template <class Take> void forEachDataPair(const QString& data, Take&& take)
{
    if (isPlainQuery(data)) {
        // The URL query reader's split, without its decoding passes, the
        // pattern match of every key and a string for each part: the
        // conversion reads each record twice.
        const QStringView all(data);
        qsizetype start = 0;
        while (start < all.size()) {
            qsizetype end = all.indexOf(u'&', start);
            if (end < 0)
                end = all.size();
            // The reader keeps empty items but the one after a last '&',
            // which this loop never reaches.
            const QStringView item = all.mid(start, end - start);
            const qsizetype equals = item.indexOf(u'=');
            QStringView code = equals < 0 ? item : item.left(equals);
            QStringView instance;
            if (code.contains(u'['))
                splitInstance(code, code, instance);
            take(code, instance, equals < 0 ? QStringView() : item.mid(equals + 1));
            start = end + 1;
        }
        return;
    }
    // ASCII digits only, as the gateway writes instances.
    static const QRegularExpression instanceKey(QStringLiteral("(.*)\\[([0-9]+)\\]"));
    const auto items = QUrlQuery(data).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        if (key.contains(u'[')) {
            const QRegularExpressionMatch match = instanceKey.match(key);
            take(match.capturedView(1), match.capturedView(2), QStringView(value));
        } else {
            take(QStringView(key), QStringView(), QStringView(value));
        }
    }
}

} // namespace

QList<PRAVIKSQLiteQueueToXLS::DataPair> PRAVIKSQLiteQueueToXLS::parseDataText(const QString& data)
{
    QList<DataPair> pairs;
    forEachDataPair(data, [&pairs](QStringView code, QStringView instance, QStringView value) {
        pairs.append({code.toString(), instance.toString(), value.toString()});
    });
    return pairs;
}

void PRAVIKSQLiteQueueToXLS::parseSQLiteFileLoopOverAll(RowHandler handler, qint64 total,
                                                        qint64& counter)
{
    QSqlQuery query(sqliteDatabase);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM queue ORDER BY timestamp ASC")))
        throw SqLiteException() << tr("SQLite DB error occurred: %1").arg(query.lastError().text());
    const QSqlRecord record = query.record();
    const int idColumn = record.indexOf(QStringLiteral("id"));
    const int timestampColumn = record.indexOf(QStringLiteral("timestamp"));
    const int dataColumn = record.indexOf(QStringLiteral("data"));
    // The zone's own rules, not the C library's local time: that asks the
    // file system for the zone at every record.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    qint64 logDataRow = 0;
    qint64 hourlyDeltasRow = 0;
    int lastPercent = 0;

    while (query.next()) {
        if (cancelRequested)
            break;
        const QDateTime dateTime =
            QDateTime::fromSecsSinceEpoch(query.value(timestampColumn).toLongLong(), zone);
        const QString data = query.value(dataColumn).toString();
        const qint64 id = query.value(idColumn).toLongLong();

        int command = -1;
        QList<Field> fields;
        forEachDataPair(data, [&](QStringView code, QStringView instance, QStringView value) {
            // Only looked up: the key's text stays where it is.
            const QString key = QString::fromRawData(code.data(), code.size());
            if (key == QLatin1String("c"))
                command = parseRowCommand(value.toString());
            const DataAttribute* attribute = attributeIndex.value(key);
            if (attribute && attribute->exportType == DataAttribute::n)
                fields.append(Field{attribute, instance.toString(), value.toString(), id});
        });

        if (!fields.isEmpty() && (command == 1 || command == 3)) {
            const bool logData = command == 1;
            qint64& row = logData ? logDataRow : hourlyDeltasRow;
            StreamSheet* sheet = logData ? logDataSheet : hourlyDeltasSheet;
            // Two header rows come first; a sheet past the limit is no longer
            // a valid workbook.
            if (row + 3 > kMaxSheetRows)
                throw ParseError()
                    << tr("The sheet %1 would need more than %2 rows, more than a worksheet can "
                          "hold.")
                           .arg(sheet->name())
                           .arg(kMaxSheetRows);
            (this->*handler)(int(row), dateTime, fields, sheet,
                             logData ? logDataColumns : hourlyDeltasColumns,
                             logData ? DataAttribute::logData : DataAttribute::logDataHourlyDeltas);
            ++row;
        }

        ++counter;
        if (total > 0) {
            const int percent = int(counter * 100 / total);
            if (percent != lastPercent) {
                emit signalProgress(percent);
                lastPercent = percent;
            }
        }
    }
}

void PRAVIKSQLiteQueueToXLS::parseSQLiteFile()
{
    emit signalProgress(0);
    const qint64 count = getNumberOfSqliteRows();
    qint64 counter = 0;
    parseSQLiteFileLoopOverAll(&PRAVIKSQLiteQueueToXLS::collectColumns, 2 * count, counter);
    // A cancelled conversion stops here: finishing the package would compress
    // the rows written so far into a file that is removed anyway, while the
    // caller of stop() waits for this thread.
    if (cancelRequested)
        return;
    xlsxWriter.writeDocumentAndSheetStarts();
    writeHeaders(logDataColumns, logDataSheet);
    writeHeaders(hourlyDeltasColumns, hourlyDeltasSheet);
    parseSQLiteFileLoopOverAll(&PRAVIKSQLiteQueueToXLS::writeRows, 2 * count, counter);
    if (cancelRequested)
        return;
    xlsxWriter.writeEndXML();
}

Column PRAVIKSQLiteQueueToXLS::keyColumn(const Field& field) const
{
    int instanceNumber = Column::kNoInstance;
    if (!field.instance.isEmpty()) {
        bool ok = false;
        instanceNumber = field.instance.toInt(&ok, 10);
        if (!ok)
            throw ParseError() << tr("Instance '%1' can't be converted to int").arg(field.instance);
    }
    return Column(instanceNumber, field.attribute, field.instance);
}

void PRAVIKSQLiteQueueToXLS::collectColumns(int rowIndex, const QDateTime& dateTime,
                                            const QList<Field>& fields, StreamSheet* sheet,
                                            QList<Column>& columns,
                                            DataAttribute::TargetTable targetTable)
{
    Q_UNUSED(dateTime)
    for (const Field& field : fields) {
        // A number is no shared string, and a value that is none is reported
        // when its row is written.
        try {
            if (field.attribute->dataType != DataAttribute::floating)
                xlsxWriter.addSharedString(field.getUserReadableValue());
        } catch (const PRAVIKSQLiteQueueToXLSException& e) {
            qCDebug(lcKxTools) << "[PRAVIK]" << e.toString();
        }
        if (field.attribute->targetTable != targetTable)
            continue;
        const Column key = keyColumn(field);
        const bool known = std::any_of(columns.cbegin(), columns.cend(),
                                       [&](const Column& c) { return c.isSameColumn(key); });
        if (!known)
            columns.append(key);
    }
    sheet->growSheet(rowIndex + 3, int(columns.size()) + 1);
}

void PRAVIKSQLiteQueueToXLS::writeHeaders(QList<Column>& columns, StreamSheet* sheet)
{
    if (!columns.isEmpty()) {
        std::sort(columns.begin(), columns.end());
        sheet->setColumnWidth(1, kTimestampColumnWidth);
        sheet->collectCellValue(1, 1, QStringLiteral("Timestamp"), QString());
        const QString zone = QTimeZone::systemTimeZone().displayName(
            QDateTime::currentDateTime(), QTimeZone::ShortName, QLocale());
        sheet->collectCellValue(2, 1, zone, QString());
        int n = 2;
        for (Column& column : columns) {
            column.columnIndex = n;
            const QString deviceType = column.getDeviceTypeName();
            const QString name = column.getColumnName();
            sheet->collectCellValue(1, n, deviceType, QString());
            sheet->collectCellValue(2, n, name, QString());
            sheet->setColumnWidth(n, int(qMax(deviceType.size(), name.size())));
            ++n;
        }
    }
    sheet->flushRows();
}

void PRAVIKSQLiteQueueToXLS::writeRows(int rowIndex, const QDateTime& dateTime,
                                       const QList<Field>& fields, StreamSheet* sheet,
                                       QList<Column>& columns,
                                       DataAttribute::TargetTable targetTable)
{
    const int row = rowIndex + 3;
    sheet->collectCellValue(row, 1, dateTime, dateTimeFormat);
    for (const Field& field : fields) {
        if (field.attribute->targetTable != targetTable)
            continue;
        const Column key = keyColumn(field);
        // Columns equal in order (instances "1" and "01") sit side by side:
        // the one with the same instance text is the field's.
        auto column = std::lower_bound(columns.cbegin(), columns.cend(), key);
        while (column != columns.cend() && !(key < *column) && !column->isSameColumn(key))
            ++column;
        if (column == columns.cend() || key < *column)
            throw ParseError()
                << tr("Trying to save column (%1) that wasn't found in the first pass")
                       .arg(QStringLiteral("%1 / %2").arg(key.getDeviceTypeName(),
                                                          key.getColumnName()));
        QVariant value;
        try {
            value = field.getUserReadableValue();
        } catch (const PRAVIKSQLiteQueueToXLSException& e) {
            ++warningCount;
            value = e.toString();
        }
        sheet->collectCellValue(row, column->columnIndex, value, field.attribute->format);
    }
    sheet->flushRows();
}

void PRAVIKSQLiteQueueToXLS::parseDataAttributesJson()
{
    // The tables are the program's own resources: read once, shared by every
    // conversion (reading them costs more than converting a short log).
    struct Tables
    {
        QList<DataAttribute> inOrder;
        QMap<QString, DataAttribute> byCode;
    };
    static const Tables tables = [] {
        Tables read;
        const QMap<int, QString> deviceTypes = parseDeviceTypes(kDeviceTypesJson);
        const EnumTables enumTables = parseDataAttributeEnums(kEnumsJson);
        const QList<QJsonObject> objects = readTable<DataAttributesException>(
            kAttributesJson, tr("Parsing data attributes JSON failed"),
            tr("Json with DataAttributes is not an array"));
        for (const QJsonObject& object : objects) {
            read.inOrder.append(DataAttribute(object, deviceTypes, enumTables));
            read.byCode.insert(read.inOrder.last().code, read.inOrder.last());
        }
        return read;
    }();
    // Points into the shared table, which outlives every conversion.
    static const QHash<QString, const DataAttribute*> index = [] {
        QHash<QString, const DataAttribute*> made;
        for (auto it = tables.byCode.cbegin(); it != tables.byCode.cend(); ++it)
            made.insert(it.key(), &*it);
        return made;
    }();
    for (const DataAttribute& attribute : tables.inOrder)
        xlsxWriter.addStyle(attribute.format);
    dataAttributes = tables.byCode;
    attributeIndex = index;
}

QMap<int, QString> PRAVIKSQLiteQueueToXLS::parseDeviceTypes(const QString& path)
{
    QMap<int, QString> deviceTypes;
    const QList<QJsonObject> objects = readTable<DeviceTypesException>(
        path, tr("Parsing device types JSON failed"), tr("Json with device types is not an array"));
    for (const QJsonObject& object : objects)
        deviceTypes.insert(object.value(QLatin1String("idDeviceType")).toInt(),
                           object.value(QLatin1String("Device")).toString());
    return deviceTypes;
}

PRAVIKSQLiteQueueToXLS::EnumTables
PRAVIKSQLiteQueueToXLS::parseDataAttributeEnums(const QString& path)
{
    EnumTables tables;
    const QList<QJsonObject> objects =
        readTable<DeviceTypesException>(path, tr("Parsing data attribute enums JSON failed"),
                                        tr("Json with data attribute enums is not an array"));
    for (const QJsonObject& object : objects) {
        const int id = object.value(QLatin1String("idDataAttribute")).toInt();
        auto& table = tables[id];
        if (!table)
            table = QSharedPointer<DataAttribute::EnumTexts>::create();
        table->insert(object.value(QLatin1String("valueEnum")).toInt(),
                      object.value(QLatin1String("nameEnum")).toString());
    }
    return tables;
}

void PRAVIKSQLiteQueueToXLS::removeOutput()
{
    xlsxWriter.abandon();
}

void PRAVIKSQLiteQueueToXLS::doWork()
{
    warningCount = 0;
    try {
        if (!cancelRequested) {
            openConnection();
            parseSQLiteFile();
        }
        closeConnection();
        // Past this point a cancel comes too late: the workbook is complete.
        // The output is looked at again: it may have become the database's
        // other name while the rows were read.
        if (!cancelRequested) {
            refuseOwnInput();
            xlsxWriter.commit();
        }
    } catch (const AnnotatedException& e) {
        // A partial workbook is no workbook: removing it leaves the file it
        // was to replace as it was.
        closeConnection();
        removeOutput();
        emit signalError(e.toString());
        return;
    }
    if (cancelRequested) {
        removeOutput();
        emit signalCancelled();
        return;
    }
    emit signalSuccess(warningCount);
}

void PRAVIKSQLiteQueueToXLS::doCancel()
{
    cancelRequested = true;
}
