#include "settings/SettingsFileExtendedData.h"

#include "settings/SettingsFileScanner.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QVariantMap>

#include <functional>
#include <utility>

namespace {

constexpr qsizetype kPieceBytes = SettingsFileScanner::PieceBytes;

// Whether the parser takes `members` (members of one container with the
// commas between them) inside an object's or an array's brackets.
bool parses(QByteArrayView members, bool object, QByteArrayView after = {})
{
    QJsonParseError error;
    SettingsFileScanner::parseWrapped(members, object, after, &error);
    return error.error == QJsonParseError::NoError;
}

// Whether the value [at, end) is sound JSON, checked piece by piece: runs
// of a container's members up to a piece's size, each with its commas, so
// that the text between the pieces is all the scanner itself has to judge.
bool sound(const SettingsFileScanner& scanner, qsizetype at, qsizetype end)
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
    const bool framed =
        scanner.forEachMember(at, end, [&](const SettingsFileScanner::Member& member) {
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
    const SettingsFileScanner scanner(text);
    const qsizetype rootAt = scanner.skipSpace(0);
    if (rootAt >= text.size() || text[rootAt] != '{')
        return {};
    const qsizetype rootEnd = scanner.valueEnd(rootAt);
    if (rootEnd < 0)
        return {};
    static const QByteArrayView key("\"extendedData\"");
    SettingsFileScanner::Member found;
    int count = 0;
    // A key written with escapes may name the same member: the document's
    // rules for a member named twice decide then.
    bool escaped = false;
    if (!scanner.forEachMember(rootAt, rootEnd, [&](const SettingsFileScanner::Member& member) {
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
    scanner.forEachMember(found.valueAt, found.end, [&members](const SettingsFileScanner::Member&) {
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

QJsonObject SettingsFileExtendedData::fromPage(const QVariant& value, bool* unreadable)
{
    QJsonObject object;
    const QJsonDocument document = QJsonDocument::fromVariant(value);
    if (document.isObject())
        object = document.object();
    else if (value.canConvert<QVariantMap>())
        object = QJsonObject::fromVariantMap(value.toMap());
    else
        object = value.toJsonObject();
    // Most saves carry no extended data: only something given that is no
    // object is worth a line.
    *unreadable = object.isEmpty() && value.isValid() && !value.isNull() &&
                  !(value.canConvert<QVariantMap>() && value.toMap().isEmpty());
    return object;
}
