/*
 * Assembles the workbook package in a part file beside the target and renames it into place at the
 * end. Sheets and styles are registered first, because writeDocumentAndSheetStarts() writes the
 * parts that list them; rows follow, then writeEndXML() adds the sheets and shared strings and
 * closes the archive, and commit() renames the file. Sheet numbers and style positions are the
 * shared keys that make the separate parts refer to each other correctly. Until commit() succeeds,
 * abandon() can drop everything, and the destructor calls it too.
 */
#include "tools/XlsxStreamWriter.h"

#include "tools/StreamSheet.h"
#include "tools/XlsxNamespaces.h"
#include "tools/XlsxPart.h"
#include "tools/XlsxStreamWriterException.h"

#include "platform/wholefile/SystemReason.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QXmlStreamWriter>

#include <quazip/quazip.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Number formats of the styles part are numbered from here, above the
// built-in ones.
constexpr int kFirstNumFmtId = 100;

// The workbook part and its relationships part both build their ids here, so sheet 3 is "rId3" in
// each; the two must stay equal or a sheet entry points nowhere.
QString relId(qsizetype number)
{
    return QStringLiteral("rId%1").arg(number);
}

} // namespace

XlsxStreamWriter::XlsxStreamWriter(QObject* parent) : QObject(parent) {}

XlsxStreamWriter::~XlsxStreamWriter()
{
    // Sheets hold work that belongs to this writer, so they go while its other members still
    // exist; abandon() then finds no sheets and deals with the archive and part file only.
    mSheets.clear();
    abandon();
}

void XlsxStreamWriter::setXlsxFile(const QString& path)
{
    // A second call starts over: the earlier part file is removed before the new path is even
    // checked, so a refused path leaves the writer with no archive. Registered sheets, styles and
    // strings stay.
    abandon();
    // An empty name would put the part file into the working folder.
    if (path.isEmpty())
        throw XlsxStreamWriterException() << tr("Xlsx output file not specified.");
    const QFileInfo target(path);
    // "folder/" or an existing folder: there is no file name to write, and
    // the workbook would land as a hidden file inside or fail at the end.
    if (target.fileName().isEmpty() || target.isDir())
        throw XlsxStreamWriterException()
            << tr("%1 is a folder. Type a file name for the workbook.").arg(path);
    // Hidden beside the target, so that the rename stays on one file system;
    // made new, with the permissions a file made there gets.
    QString part;
    QString reason;
    // A name that is already taken leads to another random one, up to 100 times; any other failure
    // would repeat itself, so it ends the loop at once.
    for (int attempt = 0; attempt < 100 && part.isEmpty(); ++attempt) {
        // For "log.xlsx" and the random value 0xAB12 this gives ".log.xlsx.00ab12.part": six hex
        // digits, padded with zeros.
        const QString name =
            QStringLiteral(".%1.%2.part")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        QFile file(target.dir().filePath(name));
        errno = 0;
        // NewOnly makes creation fail on an existing file, so another run's part file is never
        // overwritten. The file is left empty and closed at the end of the pass, for the archive
        // to open again by name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            part = file.fileName();
        } else if (!file.exists()) {
            // not a name taken: the folder refuses
            reason = errno != 0 ? wholefile::systemReason(errno) : file.errorString();
            break;
        }
    }
    if (part.isEmpty())
        throw XlsxStreamWriterException()
            << tr("Cannot write into the folder %1: %2")
                   .arg(QDir::toNativeSeparators(target.absolutePath()), reason);
    auto archive = QSharedPointer<QuaZip>::create(part);
    errno = 0;
    if (!archive->open(QuaZip::mdCreate)) {
        // Kept before the removal below, which may change errno itself.
        const int openError = errno;
        QFile::remove(part);
        if (openError == 0)
            throw XlsxStreamWriterException() << tr("Error writing the xlsx file.");
        throw XlsxStreamWriterException()
            << tr("Cannot write into the folder %1: %2")
                   .arg(QDir::toNativeSeparators(target.absolutePath()),
                        wholefile::systemReason(openError));
    }
    // The members are set only once the archive is open, so after an exception above commit() and
    // the write methods still see that there is none.
    mArchive = archive;
    mPath = path;
    mPartPath = part;
}

// Needs the path from setXlsxFile(). For "log.xlsx" and sheet 2 the result is
// ".log.xlsx.sheet2.XXXXXX" in the target's folder, where QTemporaryFile replaces the X's with
// characters that make the name unique.
QString XlsxStreamWriter::stagingTemplate(int number) const
{
    const QFileInfo target(mPath);
    return target.dir().filePath(
        QStringLiteral(".%1.sheet%2.XXXXXX").arg(target.fileName()).arg(number));
}

StreamSheet* XlsxStreamWriter::addSheet(const QString& name)
{
    // Numbers start at 1 and follow the order of the calls. The writer owns the sheet, and the
    // returned pointer stays valid when more are added, since the vector moves only the
    // unique_ptrs. A sheet added after writeDocumentAndSheetStarts() would be absent from the
    // workbook, relationship and content type parts.
    mSheets.push_back(std::make_unique<StreamSheet>(name, int(mSheets.size()) + 1, this));
    return mSheets.back().get();
}

void XlsxStreamWriter::addStyle(const QString& formatCode)
{
    // Empty means no format of its own, and a repeated format keeps its first position. Positions
    // never change afterwards, so an index handed out by styleIndex() stays right. Formats have to
    // be registered before the styles part is written.
    if (formatCode.isEmpty() || mStyleIndex.contains(formatCode))
        return;
    mStyleIndex.insert(formatCode, int(mStyles.size()));
    mStyles.append(formatCode);
}

void XlsxStreamWriter::addSharedString(const QVariant& value)
{
    // Values of another type, such as numbers, are ignored, so a caller may pass every cell value.
    if (value.metaType().id() == QMetaType::QString)
        mSharedStrings.addString(value.toString());
}

int XlsxStreamWriter::styleIndex(const QString& formatCode) const
{
    // The result is the position of the matching xf element in cellXfs; see writeStyles().
    return formatCode.isEmpty() ? -1 : mStyleIndex.value(formatCode, -1);
}

int XlsxStreamWriter::sharedStringIndex(const QString& text) const
{
    return mSharedStrings.getIndexOfString(text);
}

// Freezes the list of sheets and styles, since the parts written here name them all and an archive
// entry is not reopened. The shared strings part is already announced here, though its content
// follows in writeEndXML().
void XlsxStreamWriter::writeDocumentAndSheetStarts()
{
    if (!mArchive)
        throw XlsxStreamWriterException() << tr("Xlsx output file not specified.");
    writeWorkBook();
    writeWorkBookRels();
    writeRels();
    writeContentTypes();
    writeStyles();
    for (const auto& sheet : mSheets)
        sheet->writeStartXML();
}

void XlsxStreamWriter::writeEndXML()
{
    if (!mArchive)
        throw XlsxStreamWriterException() << tr("Xlsx output file not specified.");
    // Each sheet finishes its own entry before the next begins, as a zip archive being written can
    // have only one entry open at a time.
    for (const auto& sheet : mSheets)
        sheet->writeTempFileEndXMLAndZip(mArchive.get());
    mSharedStrings.writeXML(mArchive.get());
    errno = 0;
    // Closing writes the zip's central directory, so a full disk can still show up here. errno is
    // taken at once, before another call can change it.
    mArchive->close();
    const int reason = errno;
    const int error = mArchive->getZipError();
    // Dropped before the check, so the archive is gone on failure as well. mPartPath stays set,
    // which lets a later abandon() remove the file.
    mArchive.reset();
    if (error != 0)
        throw XlsxStreamWriterException()
            << (reason != 0
                    ? tr("Error writing the xlsx file: %1").arg(wholefile::systemReason(reason))
                    : tr("Error writing the xlsx file."));
}

void XlsxStreamWriter::commit()
{
    // Demands a part file whose archive is already closed. A second commit() throws too, because
    // the first one cleared mPartPath.
    if (mPartPath.isEmpty() || mArchive)
        throw XlsxStreamWriterException() << tr("Xlsx output file not specified.");
    // Permissions are copied onto the part file before the rename, so the workbook never stands at
    // its final name with other ones. Without an old file, the part file keeps those it was
    // created with.
    const QFileInfo old(mPath);
    if (old.exists())
        QFile::setPermissions(mPartPath, old.permissions());
    // rename() replaces the old file in one step, where QFile::rename() would
    // refuse an existing one.
    std::error_code error;
    // The error_code overload reports a failure without throwing, which leaves room to remove the
    // part file first.
    std::filesystem::rename(QFile::encodeName(mPartPath).toStdString(),
                            QFile::encodeName(mPath).toStdString(), error);
    if (error) {
        abandon();
        throw XlsxStreamWriterException()
            << tr("Error writing the xlsx file: %1").arg(wholefile::systemReason(error.value()));
    }
    // The part file now is the workbook, so a later abandon() must find no file to remove.
    mPartPath.clear();
}

// May be called at any time and repeatedly, as every step checks or tolerates that there is
// nothing left. Errors are ignored because the result is thrown away anyway.
void XlsxStreamWriter::abandon()
{
    for (const auto& sheet : mSheets)
        sheet->discardStaging();
    // Closed before the removal below, since Windows does not delete a file that is still open.
    if (mArchive && mArchive->isOpen())
        mArchive->close();
    mArchive.reset();
    if (!mPartPath.isEmpty())
        QFile::remove(mPartPath);
    mPartPath.clear();
}

void XlsxStreamWriter::writeWorkBook()
{
    XlsxPart::writeXml(
        mArchive.get(), Xlsx::kWorkbookFolder + QStringLiteral("workbook.xml"),
        [this](QXmlStreamWriter& xml) {
            const QString& ns = Xlsx::kMainNs;
            // Namespaces written before the first element are declared on that element, here the
            // workbook root.
            xml.writeDefaultNamespace(ns);
            xml.writeNamespace(Xlsx::kRelationshipsNs, QStringLiteral("r"));
            xml.writeStartElement(ns, QStringLiteral("workbook"));
            xml.writeStartElement(ns, QStringLiteral("sheets"));
            for (const auto& sheet : mSheets) {
                xml.writeEmptyElement(ns, QStringLiteral("sheet"));
                // The XML writer escapes markup characters by itself but cannot carry forbidden
                // control characters, hence the replacement.
                xml.writeAttribute(QStringLiteral("name"), xlsxSafeText(sheet->name()));
                xml.writeAttribute(QStringLiteral("sheetId"), QString::number(sheet->number()));
                // This attribute belongs to the relationships namespace and comes out as r:id; its
                // value is looked up in workbook.xml.rels.
                xml.writeAttribute(Xlsx::kRelationshipsNs, QStringLiteral("id"),
                                   relId(sheet->number()));
            }
            xml.writeEndElement();
            xml.writeEndElement();
        });
}

void XlsxStreamWriter::writeWorkBookRels()
{
    XlsxPart::writeXml(
        mArchive.get(), Xlsx::kWorkbookFolder + QStringLiteral("_rels/workbook.xml.rels"),
        [this](QXmlStreamWriter& xml) {
            const QString& ns = Xlsx::kPackageRelationshipsNs;
            const auto relationship = [&](qsizetype id, const QString& type,
                                          const QString& target) {
                xml.writeEmptyElement(ns, QStringLiteral("Relationship"));
                xml.writeAttribute(QStringLiteral("Id"), relId(id));
                xml.writeAttribute(QStringLiteral("Type"), type);
                xml.writeAttribute(QStringLiteral("Target"), target);
            };
            xml.writeDefaultNamespace(ns);
            xml.writeStartElement(ns, QStringLiteral("Relationships"));
            // Sheets are numbered from 1 without gaps, so the ids after the last one are free.
            // Three sheets take rId1 to rId3, shared strings rId4 and styles rId5; with no sheets
            // these two are rId1 and rId2.
            int last = 0;
            for (const auto& sheet : mSheets) {
                // Targets are relative to the workbook's folder, so "worksheets/" lies beneath
                // "xl/".
                relationship(sheet->number(), Xlsx::kWorksheetType,
                             QStringLiteral("worksheets/") + sheet->getSheetXmlFilename());
                last = sheet->number();
            }
            relationship(last + 1, Xlsx::kSharedStringsType, QStringLiteral("sharedStrings.xml"));
            relationship(last + 2, Xlsx::kStylesType, QStringLiteral("styles.xml"));
            xml.writeEndElement();
        });
}

// The entry point of the package: a reader starts here to find the workbook part. Ids count per
// relationships part, so this rId1 does not collide with the first sheet's.
void XlsxStreamWriter::writeRels()
{
    XlsxPart::writeXml(mArchive.get(), QStringLiteral("_rels/.rels"), [](QXmlStreamWriter& xml) {
        const QString& ns = Xlsx::kPackageRelationshipsNs;
        xml.writeDefaultNamespace(ns);
        xml.writeStartElement(ns, QStringLiteral("Relationships"));
        xml.writeEmptyElement(ns, QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), relId(1));
        xml.writeAttribute(QStringLiteral("Type"), Xlsx::kOfficeDocumentType);
        xml.writeAttribute(QStringLiteral("Target"),
                           Xlsx::kWorkbookFolder + QStringLiteral("workbook.xml"));
        xml.writeEndElement();
    });
}

void XlsxStreamWriter::writeContentTypes()
{
    XlsxPart::writeXml(
        mArchive.get(), QStringLiteral("[Content_Types].xml"), [this](QXmlStreamWriter& xml) {
            const QString& ns = Xlsx::kContentTypesNs;
            const QString typePrefix = QStringLiteral("application/vnd.openxmlformats-");
            const auto override = [&](const QString& part, const QString& type) {
                xml.writeEmptyElement(ns, QStringLiteral("Override"));
                // Part names are absolute within the package, with a leading slash and the folder,
                // as in "/xl/styles.xml", unlike the relative targets of the relationships.
                xml.writeAttribute(QStringLiteral("PartName"),
                                   QLatin1Char('/') + Xlsx::kWorkbookFolder + part);
                xml.writeAttribute(QStringLiteral("ContentType"), typePrefix + type);
            };
            xml.writeDefaultNamespace(ns);
            xml.writeStartElement(ns, QStringLiteral("Types"));
            // One default by extension covers both .rels parts; the other parts are plain .xml and
            // need an entry each.
            xml.writeEmptyElement(ns, QStringLiteral("Default"));
            xml.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
            xml.writeAttribute(QStringLiteral("ContentType"),
                               typePrefix + QStringLiteral("package.relationships+xml"));
            override(QStringLiteral("workbook.xml"),
                     QStringLiteral("officedocument.spreadsheetml.sheet.main+xml"));
            override(QStringLiteral("styles.xml"),
                     QStringLiteral("officedocument.spreadsheetml.styles+xml"));
            override(QStringLiteral("sharedStrings.xml"),
                     QStringLiteral("officedocument.spreadsheetml.sharedStrings+xml"));
            // The file name comes from the same method as in workbook.xml.rels, which keeps both
            // lists in step.
            for (const auto& sheet : mSheets)
                override(QStringLiteral("worksheets/") + sheet->getSheetXmlFilename(),
                         QStringLiteral("officedocument.spreadsheetml.worksheet+xml"));
            xml.writeEndElement();
        });
}

// Links each format twice by its position: format i becomes number format 100 + i and the xf at
// index i. A cell whose styleIndex() is 1 thus uses the second xf, which names numFmtId 101. Both
// loops must run over mStyles in the same order. The lists also follow the sequence the schema
// prescribes, numFmts first and cellXfs last, so they cannot be rearranged freely.
void XlsxStreamWriter::writeStyles()
{
    const QString part = Xlsx::kWorkbookFolder + QStringLiteral("styles.xml");
    XlsxPart::writeXml(mArchive.get(), part, [this](QXmlStreamWriter& xml) {
        const QString& ns = Xlsx::kMainNs;
        const QString count = QString::number(mStyles.size());
        // Writes a list with one empty element, the default that the zero ids in the xf elements
        // below point to.
        const auto single = [&](const QString& list, const QString& element) {
            xml.writeStartElement(ns, list);
            xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            xml.writeEmptyElement(ns, element);
            xml.writeEndElement();
        };
        xml.writeDefaultNamespace(ns);
        xml.writeStartElement(ns, QStringLiteral("styleSheet"));
        // Left out when no format is registered, so that no list with a count of 0 is written;
        // cellXfs below does the same.
        if (!mStyles.isEmpty()) {
            xml.writeStartElement(ns, QStringLiteral("numFmts"));
            xml.writeAttribute(QStringLiteral("count"), count);
            for (qsizetype i = 0; i < mStyles.size(); ++i) {
                xml.writeEmptyElement(ns, QStringLiteral("numFmt"));
                xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(kFirstNumFmtId + i));
                xml.writeAttribute(QStringLiteral("formatCode"), xlsxSafeText(mStyles.at(i)));
            }
            xml.writeEndElement();
        }
        single(QStringLiteral("fonts"), QStringLiteral("font"));
        // The two fills every styles part begins with, reserved by the
        // format: a fill without its pattern makes readers refuse the file.
        xml.writeStartElement(ns, QStringLiteral("fills"));
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const char* pattern : {"none", "gray125"}) {
            xml.writeStartElement(ns, QStringLiteral("fill"));
            xml.writeEmptyElement(ns, QStringLiteral("patternFill"));
            xml.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        single(QStringLiteral("borders"), QStringLiteral("border"));
        single(QStringLiteral("cellStyleXfs"), QStringLiteral("xf"));
        if (!mStyles.isEmpty()) {
            xml.writeStartElement(ns, QStringLiteral("cellXfs"));
            xml.writeAttribute(QStringLiteral("count"), count);
            for (qsizetype i = 0; i < mStyles.size(); ++i) {
                xml.writeEmptyElement(ns, QStringLiteral("xf"));
                xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(kFirstNumFmtId + i));
                // Index 0 in each list: the single font and border, the "none" fill and the single
                // base xf.
                for (const char* id : {"fontId", "fillId", "borderId", "xfId"})
                    xml.writeAttribute(QString::fromLatin1(id), QStringLiteral("0"));
                xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
}
