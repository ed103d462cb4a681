#include "settings/SettingsFileExtendedData.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <functional>
#include <utility>

namespace {

// The pieces the parser checks at once: big enough that the parser's own
// cost per call is small, small enough that a piece's document is nothing
// beside the file.
constexpr qsizetype kPieceBytes = 64 * 1024;
// Far below the parser's own limit of nesting: the pieces are checked each
// with a depth of its own, so deeper text is left to the whole parse.
constexpr int kMaxDepth = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds the bounds of JSON values in a text without building them; the
// parser checks what lies between the bounds.
class Scanner
{
public:
    struct Member
    {
        qsizetype start = 0;   // the key's quote, or the element
        qsizetype keyEnd = 0;  // past the key's closing quote (objects)
        qsizetype valueAt = 0; // the value
        qsizetype end = 0;     // past the value
    };

    explicit Scanner(QByteArrayView text) : mText(text) {}

    qsizetype skipSpace(qsizetype at) const
    {
        while (at < mText.size() && isSpace(mText[at]))
            ++at;
        return at;
    }

    // Past the value that starts at `at`, or -1.
    qsizetype valueEnd(qsizetype at) const
    {
        if (at >= mText.size())
            return -1;
        const char c = mText[at];
        if (c == '"')
            return stringEnd(at);
        if (c == '{' || c == '[')
            return containerEnd(at);
        qsizetype end = at;
        while (end < mText.size() && !isSpace(mText[end]) && mText[end] != ',' &&
               mText[end] != ']' && mText[end] != '}' && mText[end] != ':')
            ++end;
        return end > at ? end : -1;
    }

    // Calls `visit` with each member of the container [at, end), in order;
    // false when its framing is not JSON or `visit` says stop.
    bool forEachMember(qsizetype at, qsizetype end,
                       const std::function<bool(const Member&)>& visit) const
    {
        const bool object = mText[at] == '{';
        if (mText[end - 1] != (object ? '}' : ']'))
            return false;
        const qsizetype close = end - 1;
        qsizetype i = skipSpace(at + 1);
        if (i == close)
            return true;
        for (;;) {
            Member member;
            member.start = i;
            if (object) {
                if (i >= close || mText[i] != '"')
                    return false;
                member.keyEnd = stringEnd(i);
                if (member.keyEnd < 0)
                    return false;
                i = skipSpace(member.keyEnd);
                if (i >= close || mText[i] != ':')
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
            if (i >= close || mText[i] != ',')
                return false;
            i = skipSpace(i + 1);
        }
    }

    QByteArrayView text() const { return mText; }

private:
    qsizetype stringEnd(qsizetype at) const
    {
        for (qsizetype i = at + 1; i < mText.size(); ++i) {
            if (mText[i] == '\\')
                ++i;
            else if (mText[i] == '"')
                return i + 1;
        }
        return -1;
    }

    qsizetype containerEnd(qsizetype at) const
    {
        int depth = 0;
        for (qsizetype i = at; i < mText.size(); ++i) {
            const char c = mText[i];
            if (c == '"') {
                i = stringEnd(i);
                if (i < 0)
                    return -1;
                --i;
            } else if (c == '{' || c == '[') {
                if (++depth > kMaxDepth)
                    return -1;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return -1;
    }

    QByteArrayView mText;
};

// Whether the parser takes `members` (members of one container with the
// commas between them) inside an object's or an array's brackets.
bool parses(QByteArrayView members, bool object, QByteArrayView after = {})
{
    QByteArray wrapped;
    wrapped.reserve(members.size() + after.size() + 2);
    wrapped += object ? '{' : '[';
    wrapped += members;
    wrapped += after;
    wrapped += object ? '}' : ']';
    QJsonParseError error;
    QJsonDocument::fromJson(wrapped, &error);
    return error.error == QJsonParseError::NoError;
}

// Whether the value [at, end) is sound JSON, checked piece by piece: runs
// of a container's members up to a piece's size, each with its commas, so
// that the text between the pieces is all the scanner itself has to judge.
bool sound(const Scanner& scanner, qsizetype at, qsizetype end)
{
    const QByteArrayView text = scanner.text();
    if (end - at <= kPieceBytes || (text[at] != '{' && text[at] != '['))
        return parses(text.sliced(at, end - at), false);
    const bool object = text[at] == '{';
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    const auto runParses = [&] {
        return runStart < 0 || parses(text.sliced(runStart, runEnd - runStart), object);
    };
    const bool framed = scanner.forEachMember(at, end, [&](const Scanner::Member& member) {
        if (member.end - member.start > kPieceBytes) {
            if (!runParses())
                return false;
            runStart = -1;
            if (object &&
                !parses(text.sliced(member.start, member.keyEnd - member.start), true, ":null"))
                return false;
            return sound(scanner, member.valueAt, member.end);
        }
        if (runStart >= 0 && member.end - runStart > kPieceBytes) {
            if (!runParses())
                return false;
            runStart = -1;
        }
        if (runStart < 0)
            runStart = member.start;
        runEnd = member.end;
        return true;
    });
    return framed && runParses();
}

} // namespace

SettingsFileExtendedData SettingsFileExtendedData::takeFrom(QByteArray& text, bool* taken)
{
    *taken = false;
    const Scanner scanner(text);
    const qsizetype rootAt = scanner.skipSpace(0);
    if (rootAt >= text.size() || text[rootAt] != '{')
        return {};
    const qsizetype rootEnd = scanner.valueEnd(rootAt);
    if (rootEnd < 0)
        return {};
    static const QByteArrayView key("\"extendedData\"");
    Scanner::Member found;
    int count = 0;
    // A key written with escapes may name the same member: the document's
    // rules for a member named twice decide then.
    bool escaped = false;
    if (!scanner.forEachMember(rootAt, rootEnd, [&](const Scanner::Member& member) {
            const QByteArrayView name =
                QByteArrayView(text).sliced(member.start, member.keyEnd - member.start);
            escaped = escaped || name.contains('\\');
            if (name == key) {
                found = member;
                ++count;
            }
            return true;
        }))
        return {};
    // Twice, or not an object: the document's own rules decide.
    if (count != 1 || escaped || text[found.valueAt] != '{' ||
        !sound(scanner, found.valueAt, found.end))
        return {};
    int members = 0;
    scanner.forEachMember(found.valueAt, found.end, [&members](const Scanner::Member&) {
        ++members;
        return false;
    });
    SettingsFileExtendedData data;
    const qsizetype size = found.end - found.valueAt;
    if (size > text.size() / 2) {
        // Mostly trends: the file's buffer becomes their text and the rest
        // is copied, not the other way round.
        QByteArray rest = QByteArrayView(text).first(found.valueAt).toByteArray();
        rest += "{}";
        rest += QByteArrayView(text).sliced(found.end);
        text.truncate(found.end);
        text.remove(0, found.valueAt);
        if (members > 0)
            data.mText = std::move(text);
        text = std::move(rest);
    } else {
        if (members > 0)
            data.mText = text.sliced(found.valueAt, size);
        text.replace(found.valueAt, size, "{}");
    }
    *taken = true;
    return data;
}

QJsonObject SettingsFileExtendedData::object() const
{
    if (mText.isEmpty())
        return mObject;
    return QJsonDocument::fromJson(mText).object();
}
