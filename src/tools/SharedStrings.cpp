/*
 * Collects distinct texts while cells are gathered, answers index look-ups, and finally writes the
 * list in index order as one archive part.
 */
#include "tools/SharedStrings.h"

#include "tools/XlsxNamespaces.h"
#include "tools/XlsxPart.h"

#include <QtCore/QXmlStreamWriter>

int SharedStrings::getIndexOfString(const QString& text) const
{
    // -1 marks a text never added; StreamSheet::writeCell then writes it inline.
    return mIndex.value(text, -1);
}

void SharedStrings::addString(const QString& text)
{
    // Counts repeats too: adding "a", "b", "a" gives count 3 and uniqueCount 2.
    ++mCount;
    if (mIndex.contains(text))
        return;
    // The size before the append is the new text's position, so this must precede it.
    mIndex.insert(text, int(mStrings.size()));
    mStrings.append(text);
}

void SharedStrings::writeXML(QuaZip* archive) const
{
    XlsxPart::writeXml(
        archive, Xlsx::kWorkbookFolder + QStringLiteral("sharedStrings.xml"),
        [this](QXmlStreamWriter& xml) {
            xml.writeDefaultNamespace(Xlsx::kMainNs);
            xml.writeStartElement(Xlsx::kMainNs, QStringLiteral("sst"));
            xml.writeAttribute(QStringLiteral("count"), QString::number(mCount));
            xml.writeAttribute(QStringLiteral("uniqueCount"), QString::number(mStrings.size()));
            for (const QString& text : mStrings) {
                xml.writeStartElement(Xlsx::kMainNs, QStringLiteral("si"));
                xml.writeTextElement(Xlsx::kMainNs, QStringLiteral("t"), xlsxSafeText(text));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        });
}
