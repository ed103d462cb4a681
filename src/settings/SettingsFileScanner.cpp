/*
 * Walks JSON text by byte offsets and builds nothing until parseWrapped() hands Qt a piece.
 * valueEnd() picks a scan by the value's first byte, and forEachMember() uses it to step from
 * member to member. The scans check framing only: a malformed word or a mismatched inner bracket
 * is left to the parser.
 */
#include "settings/SettingsFileScanner.h"

#include <QtCore/QByteArray>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

qsizetype SettingsFileScanner::skipSpace(qsizetype at) const
{
    while (at < mSize && isSpace(mData[at]))
        ++at;
    return at;
}

qsizetype SettingsFileScanner::valueEnd(qsizetype at) const
{
    if (at >= mSize)
        return -1;
    const char c = mData[at];
    if (c == '"')
        return stringEnd(at);
    if (c == '{' || c == '[')
        return containerEnd(at);
    // A number or word runs unchecked to the next delimiter: `12,` ends past the 2, while a lone
    // `]` gives an empty run and -1.
    qsizetype end = at;
    while (end < mSize && !isSpace(mData[end]) && mData[end] != ',' && mData[end] != ']' &&
           mData[end] != '}' && mData[end] != ':')
        ++end;
    return end > at ? end : -1;
}

bool SettingsFileScanner::forEachMember(qsizetype at, qsizetype end,
                                        const std::function<bool(const Member&)>& visit) const
{
    const bool object = mData[at] == '{';
    // containerEnd() counts both bracket kinds alike, so `[1}` gets an end there and is refused
    // here.
    if (mData[end - 1] != (object ? '}' : ']'))
        return false;
    const qsizetype close = end - 1;
    qsizetype i = skipSpace(at + 1);
    if (i == close)
        return true;
    for (;;) {
        Member member;
        member.start = i;
        if (object) {
            if (i >= close || mData[i] != '"')
                return false;
            member.keyEnd = stringEnd(i);
            if (member.keyEnd < 0)
                return false;
            i = skipSpace(member.keyEnd);
            if (i >= close || mData[i] != ':')
                return false;
            i = skipSpace(i + 1);
        }
        member.valueAt = i;
        member.end = valueEnd(i);
        if (member.end < 0 || member.end > close || !visit(member))
            return false;
        i = skipSpace(member.end);
        if (i == close)
            return true;
        if (i >= close || mData[i] != ',')
            return false;
        // In `[1,]` this lands on close, where valueEnd() returns -1, so a trailing comma is
        // refused.
        i = skipSpace(i + 1);
    }
}

QJsonDocument SettingsFileScanner::parseWrapped(QByteArrayView members, bool object,
                                                QByteArrayView after, QJsonParseError* error)
{
    QByteArray wrapped;
    wrapped.reserve(members.size() + after.size() + 2);
    wrapped += object ? '{' : '[';
    wrapped += members;
    // Nothing is put between the two, so `after` must bring its own comma when both hold members.
    wrapped += after;
    wrapped += object ? '}' : ']';
    return QJsonDocument::fromJson(wrapped, error);
}

qsizetype SettingsFileScanner::stringEnd(qsizetype at) const
{
    for (qsizetype i = at + 1; i < mSize; ++i) {
        // Skips the escaped byte, so the middle quote of `"a\"b"` does not end the string.
        if (mData[i] == '\\')
            ++i;
        else if (mData[i] == '"')
            return i + 1;
    }
    return -1;
}

qsizetype SettingsFileScanner::containerEnd(qsizetype at) const
{
    int depth = 0;
    for (qsizetype i = at; i < mSize; ++i) {
        const char c = mData[i];
        if (c == '"') {
            i = stringEnd(i);
            if (i < 0)
                return -1;
            // The loop's own ++i then lands just past the string.
            --i;
        } else if (c == '{' || c == '[') {
            if (++depth > MaxDepth)
                return -1;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}
