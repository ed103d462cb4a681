#pragma once

#include "tools/Column.h"
#include "tools/DataAttribute.h"
#include "tools/Field.h"
#include "tools/XlsxStreamWriter.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtSql/QSqlDatabase>

#include <atomic>

class StreamSheet;

// One conversion of a gateway log database into a workbook with the sheets
// "Log Data" and "Hourly Deltas". Made afresh for each conversion by the
// controller, prepared in its thread and run in the worker thread. The log
// table is walked twice: the first pass collects each sheet's columns and
// extent (the streaming writer needs both before the first row), the second
// writes the rows. Every failure is one of the converter's exceptions.
class PRAVIKSQLiteQueueToXLS : public QObject
{
    Q_OBJECT

public:
    using EnumTables = QHash<int, QSharedPointer<DataAttribute::EnumTexts>>;
    using RowHandler = void (PRAVIKSQLiteQueueToXLS::*)(int rowIndex, const QDateTime& dateTime,
                                                        const QList<Field>& fields,
                                                        StreamSheet* sheet, QList<Column>& columns,
                                                        DataAttribute::TargetTable targetTable);

    // The most rows one worksheet can hold.
    static constexpr qint64 kMaxSheetRows = 1048576;

    // Throws when a built-in table cannot be read or a sheet's temporary
    // file cannot be made.
    PRAVIKSQLiteQueueToXLS();
    ~PRAVIKSQLiteQueueToXLS() override;

    void setXLSXOutputFile(const QString& path);
    void openDatabaseFile(const QString& path);
    qint64 getNumberOfSqliteRows();
    int parseRowCommand(const QString& text) const;
    // One key=value pair of a record's data text, percent-decoded: "V[258]=12"
    // is the code "V", the instance "258" and the value "12". The conversion
    // itself reads the pairs in place; this list is for those who keep them.
    struct DataPair
    {
        QString code;
        QString instance;
        QString value;
    };
    static QList<DataPair> parseDataText(const QString& data);
    void parseSQLiteFileLoopOverAll(RowHandler handler, qint64 total, qint64& counter);
    void parseSQLiteFile();
    void parseDataAttributesJson();

    static QMap<int, QString> parseDeviceTypes(const QString& path);
    static EnumTables parseDataAttributeEnums(const QString& path);

    const QMap<QString, DataAttribute>& attributes() const { return dataAttributes; }
    // Closes and removes an output that will not be finished; a file it was
    // to replace stays.
    void removeOutput();

signals:
    void signalSuccess(int warnings);
    void signalCancelled();
    void signalError(QString error);
    void signalProgress(int percent);

public slots:
    void doWork();
    void doCancel();

private:
    void openConnection();
    void closeConnection();
    // Throws when the workbook would replace the database it is made from.
    void refuseOwnInput() const;
    void collectColumns(int rowIndex, const QDateTime& dateTime, const QList<Field>& fields,
                        StreamSheet* sheet, QList<Column>& columns,
                        DataAttribute::TargetTable targetTable);
    void writeRows(int rowIndex, const QDateTime& dateTime, const QList<Field>& fields,
                   StreamSheet* sheet, QList<Column>& columns,
                   DataAttribute::TargetTable targetTable);
    void writeHeaders(QList<Column>& columns, StreamSheet* sheet);
    Column keyColumn(const Field& field) const;

    XlsxStreamWriter xlsxWriter;
    QSqlDatabase sqliteDatabase;
    QMap<QString, DataAttribute> dataAttributes;
    // The same attributes by code, for the look-up of every logged value.
    QHash<QString, const DataAttribute*> attributeIndex;
    QList<Column> logDataColumns;
    QList<Column> hourlyDeltasColumns;
    StreamSheet* logDataSheet = nullptr;
    StreamSheet* hourlyDeltasSheet = nullptr;
    const QString dateTimeFormat = QStringLiteral("yyyy\\-mm\\-dd\\ hh:mm:ss");
    std::atomic<bool> cancelRequested{false};
    int warningCount = 0;
    // The database is opened read-only, in the worker thread, under a
    // connection name of this conversion's own.
    QString databasePath;
    QString connectionName;
};
