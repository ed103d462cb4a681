/*
 * Streams one entry into the workbook archive and turns a failed open, write or close into an
 * exception, with the system's reason where there is one. writeXml() runs the whole sequence: open
 * the entry, let the body write through the device, ask the XML writer for errors, close. The
 * closing call matters, because the destructor closes an open entry without reporting how that
 * went.
 */
#include "tools/XlsxPart.h"

#include "tools/XlsxStreamWriter.h"
#include "tools/XlsxStreamWriterException.h"

#include "platform/wholefile/SystemReason.h"

#include <QtCore/QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <cerrno>

XlsxPart::XlsxPart(QuaZip* archive, const QString& entryName, int level)
    : mFile(archive), mName(entryName)
{
    // A call that succeeds need not reset errno, so a stale value would otherwise be reported by
    // fail() as the reason.
    errno = 0;
    if (!mFile.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName), nullptr, 0, Z_DEFLATED, level))
        fail();
}

XlsxPart::~XlsxPart()
{
    // Still open here when an exception, such as one from a writeXml() body, skipped close().
    if (mFile.isOpen())
        mFile.close();
}

void XlsxPart::write(const char* data, qint64 size)
{
    errno = 0;
    if (mFile.write(data, size) != size)
        fail();
}

QIODevice* XlsxPart::device()
{
    return &mFile;
}

void XlsxPart::close()
{
    errno = 0;
    mFile.close();
    // QuaZipFile::close() returns nothing, so its outcome has to be read from the zip error.
    if (mFile.getZipError() != ZIP_OK)
        fail();
}

// Called right after the failed call, while errno still holds the system's
// reason (a full disk, a size limit), which is what the user can act on.
void XlsxPart::fail() const
{
    const int reason = errno;
    if (reason == 0)
        throw XlsxStreamWriterException()
            << XlsxStreamWriter::tr("Error writing %1 into the xlsx file.").arg(mName);
    throw XlsxStreamWriterException()
        << XlsxStreamWriter::tr("Error writing %1 into the xlsx file: %2")
               .arg(mName, wholefile::systemReason(reason));
}

void XlsxPart::writeXml(QuaZip* archive, const QString& entryName,
                        const std::function<void(QXmlStreamWriter&)>& body)
{
    XlsxPart part(archive, entryName);
    QXmlStreamWriter xml(part.device());
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    // QXmlStreamWriter remembers a failed device write, so one check after the last element covers
    // the whole body.
    if (xml.hasError())
        part.fail();
    part.close();
}

namespace {

// Length of the allowed character at `i` (2 for a surrogate pair), 0 when XML
// 1.0 forbids it.
int allowedLength(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 0;
    const char16_t u = c.unicode();
    const bool allowed =
        u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xFFFD && !c.isSurrogate());
    return allowed ? 1 : 0;
}

} // namespace

QString xlsxSafeText(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const int length = allowedLength(text, i);
        if (length == 0)
            break;
        i += length;
    }
    // Text with nothing to replace is returned as it came, without building a copy.
    if (i == text.size())
        return text;
    // The allowed start is kept and the rest goes character by character: "a", U+0001, "b" stops
    // the first loop at 1 and gives "a", U+FFFD, "b". A valid surrogate pair is copied as two
    // units, a lone one is replaced alone.
    QString safe = text.left(i);
    while (i < text.size()) {
        const int length = allowedLength(text, i);
        if (length == 0) {
            safe.append(QChar::ReplacementCharacter);
            ++i;
        } else {
            safe.append(text.mid(i, length));
            i += length;
        }
    }
    return safe;
}
