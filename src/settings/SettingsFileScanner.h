#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <functional>

// Finds the bounds of JSON values in a settings file's text without building
// them, so that the parts of a big file can be parsed one at a time; Qt's
// parser checks what lies between the bounds.
class SettingsFileScanner
{
public:
    struct Member
    {
        qsizetype start = 0;   // the key's quote, or the element
        qsizetype keyEnd = 0;  // past the key's closing quote (objects)
        qsizetype valueAt = 0; // the value
        qsizetype end = 0;     // past the value
    };

    // What the parser is handed at once: big enough that the parser's own
    // cost per call is small, small enough that a piece's document is nothing
    // beside the file.
    static constexpr qsizetype PieceBytes = 64 * 1024;
    // Far below the parser's own limit of nesting: each piece is parsed
    // with a depth of its own, so deeper text is left to the whole parse.
    static constexpr int MaxDepth = 256;

    explicit SettingsFileScanner(QByteArrayView text)
        : mText(text), mData(text.data()), mSize(text.size())
    {
    }

    qsizetype skipSpace(qsizetype at) const;
    // Past the value that starts at `at`, or -1.
    qsizetype valueEnd(qsizetype at) const;
    // Calls `visit` with each member of the container [at, end), in order;
    // false when its framing is not JSON or `visit` says stop.
    bool forEachMember(qsizetype at, qsizetype end,
                       const std::function<bool(const Member&)>& visit) const;

    QByteArrayView text() const { return mText; }

    // The document of `members` (members of one container with the commas
    // between them) and `after` inside an object's or an array's brackets.
    static QJsonDocument parseWrapped(QByteArrayView members, bool object, QByteArrayView after,
                                      QJsonParseError* error);

private:
    qsizetype stringEnd(qsizetype at) const;
    qsizetype containerEnd(qsizetype at) const;

    QByteArrayView mText;
    // The same text, read byte by byte without the view's checks.
    const char* mData;
    qsizetype mSize;
};
