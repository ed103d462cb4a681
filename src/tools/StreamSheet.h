#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVariant>

#include <memory>
#include <string>
#include <vector>

class QuaZip;
class XlsxStreamWriter;

// 1 -> "A", 26 -> "Z", 27 -> "AA"; 0 -> "".
QString intToXlsxColumnName(int column);
// Spreadsheet serial day number of the wall-clock time of `dateTime` (in its
// own zone when it has one, else in local time)
// (1 January 1900 is day 1; the 29 February 1900 that spreadsheets count is
// kept, so 1 March 1900 is day 61).
double datetimeToNumber(const QDateTime& dateTime);
// Appends the shortest text that reads back as `number`, laid out as
// QString::number(number, 'g', QLocale::FloatingPointShortest) lays it out.
void appendShortestNumber(QByteArray& out, double number);

// One worksheet: buffers the cells of the rows being built and streams them as
// XML into a staging file at each flush; at the end the file is copied into
// the archive. The staging file lies beside the workbook, on the disk the user
// chose for it: a full temporary folder does not stop a conversion whose
// output has room. Only the rows since the last flush are in memory. The sheet's
// XML is written as UTF-8 bytes by hand: a log of half a million records has
// millions of cells, and a general XML writer spends most of the conversion
// on its per-call bookkeeping.
class StreamSheet
{
public:
    StreamSheet(const QString& name, int number, XlsxStreamWriter* writer);
    StreamSheet(const StreamSheet&) = delete;
    StreamSheet& operator=(const StreamSheet&) = delete;

    void growSheet(int row, int column);
    void setSplitPane(int xSplit, int ySplit);
    void setColumnWidth(int column, int width);
    // A later value for the same cell before the flush replaces the earlier.
    void collectCellValue(int row, int column, const QVariant& value, const QString& style);
    void flushRows();
    void writeStartXML();
    QString getDimensionString() const;
    QString getSheetXmlFilename() const;
    // Throws XlsxStreamWriterException when the staging file cannot be
    // made, written or read.
    void writeTempFileEndXMLAndZip(QuaZip* archive);
    // Removes what was staged of the sheet.
    void discardStaging();

    QString name() const { return mName; }
    int number() const { return mNumber; }

private:
    struct Cell
    {
        int row;
        int column;
        int style;
        QVariant value;
    };

    void writeCell(const Cell& cell);
    void writeBuffer();

    // Made at the first flush, in the folder of the workbook.
    std::unique_ptr<QTemporaryFile> mTempFile;
    std::string mXml;
    XlsxStreamWriter* mWriter;
    int mMaxRow = -1;
    int mMaxColumn = -1;
    std::vector<Cell> mCells;
    bool mSheetDataStarted = false;
    QMap<int, int> mColumnWidths;
    int mXSplit = 0;
    int mYSplit = 0;
    QString mName;
    int mNumber;
};
