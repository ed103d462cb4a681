#include "settings/SettingsValues.h"

#include "settings/SettingsFileScanner.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A big file's values are parsed in ranges of paths of about
// Ranging::rangeBytes of text, at most this many: each range is one more walk
// over what is left of the values' text, and the text held beside the parsed
// ranges is what is left. Files below Ranging::minimumText are parsed whole:
// their peak is a few megabytes, and the walks would cost more time than that
// is worth.
constexpr qsizetype kMaxValueRanges = 16;
// The paths the ranges are chosen from.
constexpr qsizetype kSampledKeys = 1024;

// A key the ranges can be told by as the document orders its keys: plain
// ASCII, with no escapes.
bool plainKey(QByteArrayView key)
{
    return std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80 && c != '\\'; });
}

QByteArrayView keyOf(QByteArrayView text, const SettingsFileScanner::Member& member)
{
    return text.sliced(member.start + 1, member.keyEnd - member.start - 2);
}

// The values' paths parted into ranges of about the same number of members,
// by the first path of each range after the first. `sample` is sorted; an
// empty one (values that are all blank space) makes one range.
QList<QByteArray> rangeBounds(const QList<QByteArrayView>& sample, qsizetype ranges)
{
    QList<QByteArray> bounds;
    for (qsizetype i = 1; i < ranges && !sample.isEmpty(); ++i) {
        const QByteArrayView bound = sample.at(i * sample.size() / ranges);
        if (bounds.isEmpty() || QByteArrayView(bounds.constLast()) < bound)
            bounds.append(bound.toByteArray());
    }
    return bounds;
}

// Gives the whole pages of `text` past its end back to the system. The
// text shrinks as its values move into the parsed pieces, and the pieces
// are to take its place: a smaller copy would be one more text beside it
// for a moment, and the allocator keeps what a shrunken block leaves in its
// heap for the process. The block itself stays as it is, its size and end
// untouched; unused, those pages read as zeros if they are ever touched
// again.
void releaseUnused(QByteArray& text)
{
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // The text's closing zero stays.
    const auto from =
        (reinterpret_cast<uintptr_t>(text.constData()) + uintptr_t(text.size()) + 1 + page - 1) &
        ~(page - 1);
    const auto to =
        (reinterpret_cast<uintptr_t>(text.constData()) + uintptr_t(text.capacity())) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Moves the members of the object [at, end) of `text` whose keys lie in
// [low, high) (a null bound: no bound) out into one piece of `values`; the
// others close up in place, and the text after the object with them, so the
// text shrinks by what the piece took. The object's new end, or -1 when the
// piece does not parse.
qsizetype moveRange(QByteArray& text, qsizetype at, qsizetype end, const QByteArray* low,
                    const QByteArray* high, SettingsValues& values)
{
    char* out = text.data();
    const SettingsFileScanner scanner(text);
    QByteArray piece("{");
    // Never past the start of the member being read: members are only ever
    // moved towards the front, and each kept one is one comma apart.
    qsizetype write = at + 1;
    scanner.forEachMember(at, end, [&](const SettingsFileScanner::Member& member) {
        const QByteArrayView key = keyOf(text, member);
        const qsizetype length = member.end - member.start;
        if ((!low || !(key < QByteArrayView(*low))) && (!high || key < QByteArrayView(*high))) {
            if (piece.size() > 1)
                piece += ',';
            piece += QByteArrayView(out + member.start, length);
        } else {
            if (write > at + 1)
                out[write++] = ',';
            std::memmove(out + write, out + member.start, size_t(length));
            write += length;
        }
        return true;
    });
    out[write++] = '}';
    std::memmove(out + write, out + end, size_t(text.size() - end));
    text.truncate(text.size() - (end - write));
    releaseUnused(text);
    piece += '}';
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(piece, &error);
    if (error.error != QJsonParseError::NoError)
        return -1;
    values.appendPiece(parsed.object());
    return write;
}

} // namespace

SettingsValues::SettingsValues(const QJsonObject& values)
{
    appendPiece(values);
}

void SettingsValues::appendPiece(const QJsonObject& piece)
{
    if (!piece.isEmpty())
        mPieces.append(piece);
}

qsizetype SettingsValues::pieceFor(const QString& path) const
{
    const auto after = std::upper_bound(
        mPieces.cbegin() + 1, mPieces.cend(), path,
        [](const QString& p, const QJsonObject& piece) { return p < piece.constBegin().key(); });
    return (after - mPieces.cbegin()) - 1;
}

QJsonValue SettingsValues::jsonValue(const QString& path) const
{
    if (mPieces.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return mPieces.at(pieceFor(path)).value(path);
}

bool SettingsValues::contains(const QString& path) const
{
    return !mPieces.isEmpty() && mPieces.at(pieceFor(path)).contains(path);
}

void SettingsValues::insert(const QString& path, const QVariant& value)
{
    if (mPieces.isEmpty())
        mPieces.append(QJsonObject{{path, json(value)}});
    else
        mPieces[pieceFor(path)].insert(path, json(value));
}

QStringList SettingsValues::keys() const
{
    QStringList all;
    all.reserve(size());
    for (const QJsonObject& piece : mPieces)
        all += piece.keys();
    return all;
}

qsizetype SettingsValues::size() const
{
    qsizetype count = 0;
    for (const QJsonObject& piece : mPieces)
        count += piece.size();
    return count;
}

SettingsValues::const_iterator SettingsValues::cbegin() const
{
    return mPieces.isEmpty() ? cend() : const_iterator(&mPieces, 0, mPieces.at(0).constBegin());
}

SettingsValues::const_iterator SettingsValues::constFind(const QString& path) const
{
    if (mPieces.isEmpty())
        return cend();
    const qsizetype at = pieceFor(path);
    const QJsonObject& piece = mPieces.at(at);
    const auto found = piece.constFind(path);
    return found == piece.constEnd() ? cend() : const_iterator(&mPieces, at, found);
}

QJsonValue SettingsValues::json(const QVariant& value)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QJsonValue(QJsonValue::Null);
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.canConvert<double>())
        return value.toDouble();
    if (value.canConvert<qlonglong>())
        return value.toLongLong();
    return QJsonValue::fromVariant(value);
}

bool SettingsValues::takeFrom(QByteArray& text, SettingsValues& values)
{
    return takeFrom(text, values, Ranging());
}

bool SettingsValues::takeFrom(QByteArray& text, SettingsValues& values, const Ranging& ranging)
{
    if (text.size() < ranging.minimumText)
        return false;
    const SettingsFileScanner scanner(text);
    const qsizetype rootAt = scanner.skipSpace(0);
    if (rootAt >= text.size() || text[rootAt] != '{')
        return false;
    const qsizetype rootEnd = scanner.valueEnd(rootAt);
    if (rootEnd < 0)
        return false;
    static const QByteArrayView name("data");
    SettingsFileScanner::Member found;
    int named = 0;
    bool plain = true;
    if (!scanner.forEachMember(rootAt, rootEnd, [&](const SettingsFileScanner::Member& member) {
            const QByteArrayView key = keyOf(text, member);
            plain = plain && !key.contains('\\');
            if (key == name) {
                found = member;
                ++named;
            }
            return true;
        }))
        return false;
    if (named != 1 || !plain || text[found.valueAt] != '{')
        return false;

    // Every other key of every other stretch of members, the stretch
    // doubling whenever the sample is full.
    QList<QByteArrayView> sample;
    qsizetype stride = 1;
    qsizetype count = 0;
    if (!scanner.forEachMember(found.valueAt, found.end,
                               [&](const SettingsFileScanner::Member& member) {
                                   const QByteArrayView key = keyOf(text, member);
                                   if (count++ % stride == 0)
                                       sample.append(key);
                                   if (sample.size() == 2 * kSampledKeys) {
                                       for (qsizetype i = 0; i < kSampledKeys; ++i)
                                           sample[i] = sample.at(2 * i);
                                       sample.resize(kSampledKeys);
                                       stride *= 2;
                                   }
                                   return plainKey(key);
                               }))
        return false;
    std::sort(sample.begin(), sample.end());
    const QList<QByteArray> bounds =
        rangeBounds(sample, std::clamp<qsizetype>((found.end - found.valueAt) /
                                                      std::max<qsizetype>(ranging.rangeBytes, 1),
                                                  1, kMaxValueRanges));

    SettingsValues read;
    qsizetype end = found.end;
    for (qsizetype range = 0; range <= bounds.size() && end >= 0; ++range) {
        end = moveRange(text, found.valueAt, end, range > 0 ? &bounds.at(range - 1) : nullptr,
                        range < bounds.size() ? &bounds.at(range) : nullptr, read);
    }
    if (end < 0) {
        text = QByteArray();
        return false;
    }
    values = std::move(read);
    return true;
}
