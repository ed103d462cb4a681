#pragma once

#include "tools/SharedStrings.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class QuaZip;
class StreamSheet;

// Writes an XLSX workbook without holding the sheets in memory: the parts that
// depend only on the sheets and styles go into the archive first, each sheet
// streams its rows into a temporary file and is copied in at the end, and the
// shared-string table, which grows while rows are written, comes last.
// setXlsxFile() comes before the first rows are flushed. The
// parts lie at the archive root and the sheets in "worksheets/".
// Every failure throws XlsxStreamWriterException.
class XlsxStreamWriter : public QObject
{
    Q_OBJECT

public:
    explicit XlsxStreamWriter(QObject* parent = nullptr);
    ~XlsxStreamWriter() override;

    // The workbook is written beside `path` under a name of its own and takes
    // the place of `path` (a file there included) only at commit(): a
    // conversion that fails or is cancelled leaves `path` as it was.
    void setXlsxFile(const QString& path);
    // The file named at setXlsxFile().
    const QString& xlsxFile() const { return mPath; }
    // A QTemporaryFile template for the rows of sheet `number`: hidden beside
    // the workbook, so the rows are staged on the disk chosen for it.
    QString stagingTemplate(int number) const;
    StreamSheet* addSheet(const QString& name);
    void addStyle(const QString& formatCode);
    void addSharedString(const QVariant& value);
    void writeDocumentAndSheetStarts();
    void writeEndXML();
    // Puts the finished workbook in the place of the file named at
    // setXlsxFile(), with that file's permissions when there was one.
    void commit();
    // Closes an archive that will not be finished, without a report, and
    // removes what was written of it and staged for its sheets.
    void abandon();

    // Position of a registered number format; -1 when it is not registered.
    int styleIndex(const QString& formatCode) const;
    int sharedStringIndex(const QString& text) const;
    const SharedStrings& sharedStrings() const { return mSharedStrings; }

private:
    void writeWorkBook();
    void writeWorkBookRels();
    void writeRels();
    void writeContentTypes();
    void writeStyles();

    QSharedPointer<QuaZip> mArchive;
    QString mPath;
    // Where the archive is written until commit(); empty when there is none.
    QString mPartPath;
    SharedStrings mSharedStrings;
    std::vector<std::unique_ptr<StreamSheet>> mSheets;
    QStringList mStyles;
    // Position of each format in mStyles: every cell asks for its own.
    QHash<QString, int> mStyleIndex;
};
