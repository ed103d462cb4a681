#include "tools/StreamSheet.h"

#include "tools/XlsxNamespaces.h"
#include "tools/XlsxPart.h"
#include "tools/XlsxStreamWriter.h"
#include "tools/XlsxStreamWriterException.h"

#include "platform/wholefile/WholeFile.h"

#include <QtCore/QtMath>

#include <algorithm>
#include <charconv>

namespace {

// The archive copy moves the sheet in blocks of this size, and the sheet's
// XML goes to its temporary file in blocks of about as much.
constexpr qint64 kCopyBlock = 0x100000;
constexpr size_t kWriteBlock = 0x100000;
constexpr double kMsPerDay = 86400000.0;
// zlib's fastest level: the sheets are most of the conversion's output, and
// the default level spends twice the time on them for an archive about a
// quarter smaller.
constexpr int kSheetCompression = 1;

// Room for any number text below.
constexpr int kNumberBytes = 32;

void appendInteger(std::string& out, qint64 value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end - text);
}

// The column's letters, as intToXlsxColumnName spells them.
void appendColumnName(std::string& out, int column)
{
    char letters[8];
    int n = 0;
    while (column > 0 && n < int(sizeof letters)) {
        const int r = column % 26;
        letters[n++] = r > 0 ? char('A' + r - 1) : 'Z';
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
}

// Character data as the XML writer escapes it.
void appendEscaped(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '&':
            out.append("&amp;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            out += c;
        }
    }
}

// The shortest number text at `start` (at most 25 bytes); its length.
int writeShortestNumber(char* const start, double number)
{
    char* out = start;
    if (number == 0) {
        *out = '0';
        return 1;
    }
    // The shortest digits that read back as the number, from the scientific
    // form; then fixed or scientific notation, whichever is shorter (fixed on
    // a tie), with the digits padded by zeros rather than written exactly.
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, number, std::chars_format::scientific);
    const char* p = text;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    const char* const e = std::find(p, static_cast<const char*>(result.ptr), 'e');
    char digits[20];
    int n = 0;
    for (const char* q = p; q < e; ++q)
        if (*q != '.')
            digits[n++] = *q;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), result.ptr, exponent);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength =
        exponent >= 0 ? std::max(n, exponent + 1) + (n > exponent + 1 ? 1 : 0) : 1 - exponent + n;
    if (fixedLength <= scientificLength) {
        if (exponent >= 0) {
            for (int i = 0; i < std::max(n, exponent + 1); ++i) {
                if (i == exponent + 1)
                    *out++ = '.';
                *out++ = i < n ? digits[i] : '0';
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, -exponent - 1, '0');
            out = std::copy_n(digits, n, out);
        }
        return int(out - start);
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        out = std::copy_n(digits + 1, n - 1, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude < 10)
        *out++ = '0';
    out = std::to_chars(out, out + 4, magnitude).ptr;
    return int(out - start);
}

} // namespace

void appendShortestNumber(QByteArray& out, double number)
{
    char text[kNumberBytes];
    out.append(text, writeShortestNumber(text, number));
}

QString intToXlsxColumnName(int column)
{
    QString name;
    while (column > 0) {
        const int r = column % 26;
        name.prepend(r > 0 ? QChar(u'A' + r - 1) : QChar(u'Z'));
        column = (column - 1) / 26;
    }
    return name;
}

double datetimeToNumber(const QDateTime& dateTime)
{
    // Counted on the local calendar, not between two instants: the zone's
    // offset in 1899 and its daylight-saving rules then play no part.
    const QDateTime local = dateTime.timeSpec() == Qt::TimeZone ? dateTime : dateTime.toLocalTime();
    double days = double(QDate(1899, 12, 31).daysTo(local.date())) +
                  local.time().msecsSinceStartOfDay() / kMsPerDay;
    if (days > 59)
        days += 1;
    return days;
}

StreamSheet::StreamSheet(const QString& name, int number, XlsxStreamWriter* writer)
    : mWriter(writer), mName(name), mNumber(number)
{
}

void StreamSheet::growSheet(int row, int column)
{
    mMaxRow = qMax(mMaxRow, row);
    mMaxColumn = qMax(mMaxColumn, column);
}

void StreamSheet::setSplitPane(int xSplit, int ySplit)
{
    mXSplit = xSplit;
    mYSplit = ySplit;
}

void StreamSheet::setColumnWidth(int column, int width)
{
    mColumnWidths[column] = width;
}

void StreamSheet::collectCellValue(int row, int column, const QVariant& value, const QString& style)
{
    mWriter->addSharedString(value);
    mCells.push_back(Cell{row, column, mWriter->styleIndex(style), value});
}

void StreamSheet::flushRows()
{
    if (!mSheetDataStarted) {
        if (!mColumnWidths.isEmpty()) {
            mXml.append("<cols>");
            for (auto it = mColumnWidths.cbegin(); it != mColumnWidths.cend(); ++it) {
                mXml.append("<col min=\"");
                appendInteger(mXml, it.key());
                mXml.append("\" max=\"");
                appendInteger(mXml, it.key());
                mXml.append("\" width=\"");
                appendInteger(mXml, it.value());
                mXml.append("\" customWidth=\"1\"/>");
            }
            mXml.append("</cols>");
        }
        mXml.append("<sheetData>");
        mSheetDataStarted = true;
    }
    // By row, then by column; of two values for one cell the later stays.
    std::stable_sort(mCells.begin(), mCells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (size_t i = 0; i < mCells.size(); ++i) {
        const Cell& cell = mCells[i];
        if (i == 0 || mCells[i - 1].row != cell.row)
            mXml.append("<row>");
        const bool last = i + 1 == mCells.size();
        if (last || mCells[i + 1].row != cell.row || mCells[i + 1].column != cell.column)
            writeCell(cell);
        if (last || mCells[i + 1].row != cell.row)
            mXml.append("</row>");
    }
    mCells.clear();
    if (mXml.size() >= kWriteBlock)
        writeBuffer();
}

void StreamSheet::writeCell(const Cell& cell)
{
    mXml.append("<c r=\"");
    appendColumnName(mXml, cell.column);
    appendInteger(mXml, cell.row);
    mXml += '"';
    if (cell.style > 0) {
        mXml.append(" s=\"");
        appendInteger(mXml, cell.style);
        mXml += '"';
    }
    const QVariant& value = cell.value;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        const int index = mWriter->sharedStringIndex(text);
        if (index >= 0) {
            mXml.append(" t=\"s\"><v>");
            appendInteger(mXml, index);
            mXml.append("</v></c>");
        } else {
            mXml.append(" t=\"inlineStr\"><is><t>");
            appendEscaped(mXml, xlsxSafeText(text));
            mXml.append("</t></is></c>");
        }
        return;
    }
    case QMetaType::Double: {
        // A value that is no finite number has no SpreadsheetML form and
        // stays an empty cell.
        const double number = value.toDouble();
        if (!qIsFinite(number))
            break;
        char text[kNumberBytes];
        mXml.append("><v>");
        mXml.append(text, size_t(writeShortestNumber(text, number)));
        mXml.append("</v></c>");
        return;
    }
    case QMetaType::QDateTime: {
        // Ten decimals, as "%.10f" in the C locale: printf would follow the
        // locale the program runs in, and write a decimal comma that readers
        // refuse or take for a time of 00:00.
        char text[64];
        const auto end =
            std::to_chars(text, text + sizeof text, datetimeToNumber(value.toDateTime()),
                          std::chars_format::fixed, 10)
                .ptr;
        mXml.append("><v>");
        mXml.append(text, size_t(end - text));
        mXml.append("</v></c>");
        return;
    }
    default:
        break;
    }
    mXml.append("/>");
}

void StreamSheet::writeStartXML()
{
    mXml.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"");
    mXml.append(Xlsx::kMainNs.toStdString());
    mXml.append("\" xmlns:r=\"");
    mXml.append(Xlsx::kRelationshipsNs.toStdString());
    mXml.append("\"><dimension ref=\"");
    mXml.append(getDimensionString().toStdString());
    mXml.append("\"/><sheetViews><sheetView showRuler=\"0\" workbookViewId=\"0\"");
    if (mXSplit > 0 || mYSplit > 0) {
        mXml.append("><pane");
        if (mXSplit > 0) {
            mXml.append(" xSplit=\"");
            appendInteger(mXml, mXSplit);
            mXml += '"';
        }
        if (mYSplit > 0) {
            mXml.append(" ySplit=\"");
            appendInteger(mXml, mYSplit);
            mXml += '"';
        }
        mXml.append(" topLeftCell=\"");
        appendColumnName(mXml, mXSplit + 1);
        appendInteger(mXml, mYSplit + 1);
        mXml.append("\" state=\"frozen\"/></sheetView>");
    } else {
        mXml.append("/>");
    }
    mXml.append("</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
}

QString StreamSheet::getDimensionString() const
{
    if (mMaxRow < 0 || mMaxColumn < 0)
        return QStringLiteral("A1");
    return QStringLiteral("A1:%1%2").arg(intToXlsxColumnName(mMaxColumn)).arg(mMaxRow);
}

QString StreamSheet::getSheetXmlFilename() const
{
    return QStringLiteral("sheet%1.xml").arg(mNumber);
}

void StreamSheet::writeBuffer()
{
    if (!mTempFile) {
        auto file = std::make_unique<QTemporaryFile>(mWriter->stagingTemplate(mNumber));
        if (!file->open())
            throw XlsxStreamWriterException()
                << XlsxStreamWriter::tr("Error creating a temporary file for the sheet %1: %2")
                       .arg(mName, file->errorString());
        mTempFile = std::move(file);
    }
    errno = 0;
    if (mTempFile->write(mXml.data(), qint64(mXml.size())) != qint64(mXml.size()))
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error writing the temporary file of the sheet %1: %2")
                   .arg(mName, wholefile::failure(*mTempFile, errno));
    mXml.clear();
}

void StreamSheet::discardStaging()
{
    // QTemporaryFile removes its file as it goes.
    mTempFile.reset();
}

void StreamSheet::writeTempFileEndXMLAndZip(QuaZip* archive)
{
    if (!mSheetDataStarted)
        mXml.append("<sheetData>");
    mXml.append("</sheetData></worksheet>\n");
    writeBuffer();
    mXml.shrink_to_fit();
    QString reason;
    if (!wholefile::flush(*mTempFile, &reason))
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error writing the temporary file of the sheet %1: %2")
                   .arg(mName, reason);
    mTempFile->close();

    XlsxPart part(archive,
                  Xlsx::kWorkbookFolder + QStringLiteral("worksheets/") + getSheetXmlFilename(),
                  kSheetCompression);
    if (!mTempFile->open())
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error reading the temporary file of the sheet %1: %2")
                   .arg(mName, mTempFile->errorString());
    QByteArray block;
    while (!mTempFile->atEnd()) {
        block = mTempFile->read(kCopyBlock);
        if (block.isEmpty())
            throw XlsxStreamWriterException()
                << XlsxStreamWriter::tr("Error reading the temporary file of the sheet %1: %2")
                       .arg(mName, mTempFile->errorString());
        part.write(block.constData(), block.size());
    }
    part.close();
    // The sheet is in the archive: its copy need not hold the disk until the
    // end.
    discardStaging();
}
