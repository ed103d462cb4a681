#include "tools/StreamSheet.h"

#include "tools/XlsxNamespaces.h"
#include "tools/XlsxPart.h"
#include "tools/XlsxStreamWriter.h"
#include "tools/XlsxStreamWriterException.h"

#include <QtCore/QtMath>

namespace {

// The archive copy moves the sheet in blocks of this size.
constexpr qint64 kCopyBlock = 0x100000;
constexpr double kMsPerDay = 86400000.0;

} // namespace

CellKey::CellKey(const QString& address_, int column_) : column(column_), address(address_) {}

CellValue::CellValue(QVariant value_, QString style_)
    : value(std::move(value_)), style(std::move(style_))
{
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
    if (!mTempFile.open())
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error creating a temporary file for the sheet %1: %2")
                   .arg(name, mTempFile.errorString());
    mXml.setDevice(&mTempFile);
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
    const QString address = intToXlsxColumnName(column) + QString::number(row);
    mRows[row].insert(CellKey(address, column), CellValue(value, style));
}

void StreamSheet::flushRows()
{
    const QString& ns = Xlsx::kMainNs;
    if (!mSheetDataStarted) {
        if (!mColumnWidths.isEmpty()) {
            mXml.writeStartElement(ns, QStringLiteral("cols"));
            for (auto it = mColumnWidths.cbegin(); it != mColumnWidths.cend(); ++it) {
                mXml.writeEmptyElement(ns, QStringLiteral("col"));
                mXml.writeAttribute(QStringLiteral("min"), QString::number(it.key()));
                mXml.writeAttribute(QStringLiteral("max"), QString::number(it.key()));
                mXml.writeAttribute(QStringLiteral("width"), QString::number(it.value()));
                mXml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            }
            mXml.writeEndElement();
        }
        mXml.writeStartElement(ns, QStringLiteral("sheetData"));
        mSheetDataStarted = true;
    }
    for (auto row = mRows.cbegin(); row != mRows.cend(); ++row) {
        mXml.writeStartElement(ns, QStringLiteral("row"));
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
            writeCell(cell.key(), cell.value());
        mXml.writeEndElement();
    }
    mRows.clear();
    checkXml();
}

void StreamSheet::writeCell(const CellKey& key, const CellValue& cell)
{
    const QString& ns = Xlsx::kMainNs;
    mXml.writeStartElement(ns, QStringLiteral("c"));
    mXml.writeAttribute(QStringLiteral("r"), key.address);
    const int style = mWriter->styleIndex(cell.style);
    if (style > 0)
        mXml.writeAttribute(QStringLiteral("s"), QString::number(style));
    const QVariant& value = cell.value;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        const int index = mWriter->sharedStringIndex(text);
        if (index >= 0) {
            mXml.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
            mXml.writeTextElement(ns, QStringLiteral("v"), QString::number(index));
        } else {
            mXml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            mXml.writeStartElement(ns, QStringLiteral("is"));
            mXml.writeTextElement(ns, QStringLiteral("t"), xlsxSafeText(text));
            mXml.writeEndElement();
        }
        break;
    }
    case QMetaType::Double: {
        // Shortest text that reads back as the same double; a value that is no
        // finite number has no SpreadsheetML form and stays an empty cell.
        const double number = value.toDouble();
        if (qIsFinite(number))
            mXml.writeTextElement(ns, QStringLiteral("v"),
                                  QString::number(number, 'g', QLocale::FloatingPointShortest));
        break;
    }
    case QMetaType::QDateTime:
        mXml.writeTextElement(ns, QStringLiteral("v"),
                              QString::number(datetimeToNumber(value.toDateTime()), 'f', 10));
        break;
    default:
        break;
    }
    mXml.writeEndElement();
}

void StreamSheet::writeStartXML()
{
    const QString& ns = Xlsx::kMainNs;
    mXml.writeStartDocument(QStringLiteral("1.0"), true);
    mXml.writeDefaultNamespace(ns);
    mXml.writeNamespace(Xlsx::kRelationshipsNs, QStringLiteral("r"));
    mXml.writeStartElement(ns, QStringLiteral("worksheet"));
    mXml.writeEmptyElement(ns, QStringLiteral("dimension"));
    mXml.writeAttribute(QStringLiteral("ref"), getDimensionString());
    mXml.writeStartElement(ns, QStringLiteral("sheetViews"));
    mXml.writeStartElement(ns, QStringLiteral("sheetView"));
    mXml.writeAttribute(QStringLiteral("showRuler"), QStringLiteral("0"));
    mXml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    if (mXSplit > 0 || mYSplit > 0) {
        mXml.writeEmptyElement(ns, QStringLiteral("pane"));
        if (mXSplit > 0)
            mXml.writeAttribute(QStringLiteral("xSplit"), QString::number(mXSplit));
        if (mYSplit > 0)
            mXml.writeAttribute(QStringLiteral("ySplit"), QString::number(mYSplit));
        mXml.writeAttribute(QStringLiteral("topLeftCell"),
                            intToXlsxColumnName(mXSplit + 1) + QString::number(mYSplit + 1));
        mXml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
    }
    mXml.writeEndElement();
    mXml.writeEndElement();
    mXml.writeEmptyElement(ns, QStringLiteral("sheetFormatPr"));
    mXml.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));
    checkXml();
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

void StreamSheet::writeTempFileEndXMLAndZip(QuaZip* archive)
{
    mXml.writeEndElement(); // sheetData
    mXml.writeEndElement(); // worksheet
    mXml.writeEndDocument();
    checkXml();
    if (!mTempFile.flush())
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error writing the temporary file of the sheet %1: %2")
                   .arg(mName, mTempFile.errorString());
    mTempFile.close();

    XlsxPart part(archive, QStringLiteral("worksheets/") + getSheetXmlFilename());
    if (!mTempFile.open())
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error reading the temporary file of the sheet %1: %2")
                   .arg(mName, mTempFile.errorString());
    QByteArray block;
    while (!mTempFile.atEnd()) {
        block = mTempFile.read(kCopyBlock);
        if (block.isEmpty())
            throw XlsxStreamWriterException()
                << XlsxStreamWriter::tr("Error reading the temporary file of the sheet %1: %2")
                       .arg(mName, mTempFile.errorString());
        part.write(block.constData(), block.size());
    }
    mTempFile.close();
    part.close();
}

void StreamSheet::checkXml()
{
    if (mXml.hasError())
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error writing the temporary file of the sheet %1: %2")
                   .arg(mName, mTempFile.errorString());
}
