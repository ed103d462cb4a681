#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// The values of a settings file, item path -> value, in path order. They are
// kept as the file's parsed JSON itself: a table of QVariants beside it would
// weigh several times the file's text, and a big file is read whole. A big
// file's values are parsed piece by piece, and each piece's object is kept as
// parsed, in path order: the pieces' paths never overlap. A value is handed
// out as a QVariant (a JSON null as an invalid one) and stored in the form
// the file writes it.
class SettingsValues
{
public:
    class const_iterator
    {
    public:
        QString key() const { return mAt.key(); }
        QVariant value() const { return variant(mAt.value()); }
        const_iterator& operator++()
        {
            ++mAt;
            if (mAt == (*mPieces)[mPiece].constEnd() && ++mPiece < mPieces->size())
                mAt = (*mPieces)[mPiece].constBegin();
            return *this;
        }
        bool operator==(const const_iterator& other) const
        {
            return mPiece == other.mPiece && (mPiece == mPieces->size() || mAt == other.mAt);
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class SettingsValues;
        const_iterator(const QList<QJsonObject>* pieces, qsizetype piece,
                       QJsonObject::const_iterator at)
            : mPieces(pieces), mPiece(piece), mAt(at)
        {
        }
        const QList<QJsonObject>* mPieces;
        qsizetype mPiece;
        QJsonObject::const_iterator mAt;
    };

    // Reads the values (the "data" object) of a big settings file's JSON
    // `text` in ranges of their paths, and leaves {} in their place, so that
    // the rest parses without them. Parsed whole, the text, its document and
    // the parser's sort of the members are held at once, more than three
    // times the text; here each range's members leave the text as they are
    // parsed, and the parser sorts one range at a time. The ranges come from
    // a sample of the paths, so the paths may stand in any order; the parser
    // keeps the later of two of the same path, as in the whole document.
    // False, with `text` untouched, when the text is small, or not plainly
    // one object with one such member, an object whose keys are plain: the
    // caller then parses the whole text, and the document decides. A range
    // that does not parse makes the whole document unsound: `text` is then
    // emptied, which parses to nothing, as the whole text would have.
    //
    // `ranging` says from what size of text the values are read in ranges,
    // and about how much of the values' text makes a range: the defaults are
    // the program's; the fuzz target reads small texts in many ranges.
    struct Ranging
    {
        qsizetype minimumText = 512 * 1024;
        qsizetype rangeBytes = 256 * 1024;
    };
    static bool takeFrom(QByteArray& text, SettingsValues& values);
    static bool takeFrom(QByteArray& text, SettingsValues& values, const Ranging& ranging);

    SettingsValues() = default;
    // Takes the object as parsed; it is shared, not copied.
    explicit SettingsValues(const QJsonObject& values);

    // Adds the values of one more piece of the file; every path in it comes
    // after every path held.
    void appendPiece(const QJsonObject& piece);

    QVariant value(const QString& path) const { return variant(jsonValue(path)); }
    // The value as the file holds it; undefined when there is none.
    QJsonValue jsonValue(const QString& path) const;
    bool contains(const QString& path) const;
    void insert(const QString& path, const QVariant& value);
    QStringList keys() const;
    bool isEmpty() const { return mPieces.isEmpty(); }
    qsizetype size() const;

    const_iterator cbegin() const;
    const_iterator cend() const { return const_iterator(&mPieces, mPieces.size(), {}); }
    const_iterator constFind(const QString& path) const;

    // A device's value as a file holds it: bytes in Base64, numbers as
    // doubles, nothing (or a null) as null.
    static QJsonValue json(const QVariant& value);

private:
    static QVariant variant(const QJsonValue& value)
    {
        return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
    }
    // The piece that holds `path`, or would: the last one that starts at or
    // before it. Not for an empty set.
    qsizetype pieceFor(const QString& path) const;

    // Never an empty one.
    QList<QJsonObject> mPieces;
};
