#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamWriter>

class QuaZip;
class XlsxStreamWriter;

// Key of a buffered cell: ordered by column alone, one key per column of a row.
class CellKey
{
public:
    CellKey(const QString& address, int column);
    QString getAddress() const { return address; }
    bool operator<(const CellKey& other) const { return column < other.column; }

    int column;
    QString address;
};

class CellValue
{
public:
    CellValue(QVariant value, QString style);

    QVariant value;
    // The number-format code the style was registered under; empty for none.
    QString style;
};

// 1 -> "A", 26 -> "Z", 27 -> "AA"; 0 -> "".
QString intToXlsxColumnName(int column);
// Spreadsheet serial day number of the wall-clock time of `dateTime` (in its
// own zone when it has one, else in local time)
// (1 January 1900 is day 1; the 29 February 1900 that spreadsheets count is
// kept, so 1 March 1900 is day 61).
double datetimeToNumber(const QDateTime& dateTime);

// One worksheet: buffers the cells of the rows being built and streams them as
// XML into a temporary file at each flush; at the end the file is copied into
// the archive. Only the rows since the last flush are in memory.
class StreamSheet
{
public:
    // Throws XlsxStreamWriterException when the temporary file cannot be made.
    StreamSheet(const QString& name, int number, XlsxStreamWriter* writer);
    StreamSheet(const StreamSheet&) = delete;
    StreamSheet& operator=(const StreamSheet&) = delete;

    void growSheet(int row, int column);
    void setSplitPane(int xSplit, int ySplit);
    void setColumnWidth(int column, int width);
    void collectCellValue(int row, int column, const QVariant& value, const QString& style);
    void flushRows();
    void writeStartXML();
    QString getDimensionString() const;
    QString getSheetXmlFilename() const;
    void writeTempFileEndXMLAndZip(QuaZip* archive);

    QString name() const { return mName; }
    int number() const { return mNumber; }

private:
    void writeCell(const CellKey& key, const CellValue& cell);
    void checkXml();

    QTemporaryFile mTempFile;
    QXmlStreamWriter mXml;
    XlsxStreamWriter* mWriter;
    int mMaxRow = -1;
    int mMaxColumn = -1;
    QMap<int, QMap<CellKey, CellValue>> mRows;
    bool mSheetDataStarted = false;
    QMap<int, int> mColumnWidths;
    int mXSplit = 0;
    int mYSplit = 0;
    QString mName;
    int mNumber;
};
