#pragma once

#include <QtCore/QString>

#include <quazip/quazipfile.h>

#include <functional>

class QuaZip;
class QXmlStreamWriter;

// One entry of the workbook archive, open for writing while the object lives.
// Every step of the archive layer is checked: a workbook with a part cut
// short must reach the user as an error, never as a finished file.
class XlsxPart
{
public:
    // `level` is zlib's compression level.
    XlsxPart(QuaZip* archive, const QString& entryName, int level = -1);
    ~XlsxPart();
    XlsxPart(const XlsxPart&) = delete;
    XlsxPart& operator=(const XlsxPart&) = delete;

    void write(const char* data, qint64 size);
    QIODevice* device();
    // Throws when the entry could not be completed.
    void close();

    // The entry with an XML declaration, what `body` writes, and the end of
    // the document; throws on any write error of the XML writer.
    static void writeXml(QuaZip* archive, const QString& entryName,
                         const std::function<void(QXmlStreamWriter&)>& body);

private:
    [[noreturn]] void fail() const;

    QuaZipFile mFile;
    QString mName;
};

// Text that XML 1.0 can carry: characters it forbids (control characters from
// a percent-encoded log value, lone surrogates, U+FFFE/U+FFFF) become U+FFFD,
// so no part is cut short by the XML writer.
QString xlsxSafeText(const QString& text);
