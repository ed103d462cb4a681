#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QuaZip;

// The workbook's shared-string table: every distinct text once, in the order
// first added; a text's position is the index cells refer to. The hash index
// keeps lookups constant-time with many distinct texts (one error text per
// bad value); the order and the indexes are those of the list alone.
class SharedStrings
{
public:
    int getIndexOfString(const QString& text) const;
    void addString(const QString& text);
    // Writes the part "sharedStrings.xml"; throws XlsxStreamWriterException.
    void writeXML(QuaZip* archive) const;

    qint64 count() const { return mCount; }
    int uniqueCount() const { return int(mStrings.size()); }

private:
    QStringList mStrings;
    QHash<QString, int> mIndex;
    qint64 mCount = 0;
};
