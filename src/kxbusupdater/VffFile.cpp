#include "kxbusupdater/VffFile.h"

#include "kxbus_common/KxBusLog.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <algorithm>
#include <climits>

namespace {

constexpr const char* VffModule = "vffFile";
constexpr int NumberOutSize = 20;

quint8 sum8(const char* bytes, qsizetype n)
{
    quint8 sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum = quint8(sum + quint8(bytes[i]));
    return sum;
}

enum class LineKind { Scrambled, Eeprom, Code };

// Walks one file's bytes in place, summing what it takes for the part
// checksum (unsigned, so a long part wraps instead of overflowing).
class Cursor
{
public:
    explicit Cursor(QByteArray& bytes) : mBytes(bytes), mData(bytes.data()) {}

    bool atEnd() const { return mPos >= mBytes.size(); }
    qsizetype pos() const { return mPos; }
    void startPart() { mPartSum = 0; }
    quint32 partSum() const { return mPartSum; }

    // Ok, or ReadFailed (logged unless `quiet`) when fewer bytes remain.
    int take(qsizetype n, qsizetype& at, bool quiet = false)
    {
        const qsizetype available = std::min<qsizetype>(n, mBytes.size() - mPos);
        if (available < n) {
            if (!quiet)
                logE(VffModule, "Read Failed, result = %d", int(available));
            mPos = mBytes.size();
            return VffFile::ReadFailed;
        }
        at = mPos;
        mPos += n;
        return VffFile::Ok;
    }

    int takeSummed(qsizetype n, qsizetype& at)
    {
        const int result = take(n, at);
        if (result == VffFile::Ok)
            for (qsizetype i = 0; i < n; ++i)
                mPartSum += quint8(mData[at + i]);
        return result;
    }

    quint8 byteAt(qsizetype at) const { return quint8(mData[at]); }

    // One line: its length, its payload (unscrambled in place for the
    // scrambled kinds) and its checksum over the payload as read back. A
    // line longer than its kind allows is refused before its payload is
    // taken.
    int line(LineKind kind, qsizetype& payloadAt, qsizetype& size)
    {
        qsizetype at = 0;
        if (const int result = takeSummed(2, at))
            return result;
        size = byteAt(at) | byteAt(at + 1) << 8;
        if (kind == LineKind::Eeprom && size != VffFile::EepromLineSize) {
            logE(VffModule, "EEPROM line of %d bytes, expected %d", int(size),
                 VffFile::EepromLineSize);
            return VffFile::FormatError;
        }
        if (kind == LineKind::Code && size > VffFile::MaxCodeLineSize) {
            logE(VffModule, "Code line of %d bytes, at most %d fit a write", int(size),
                 VffFile::MaxCodeLineSize);
            return VffFile::FormatError;
        }
        if (const int result = takeSummed(size, payloadAt))
            return result;
        if (kind == LineKind::Scrambled)
            for (qsizetype i = 0; i < size; ++i)
                mData[payloadAt + i] =
                    char(quint8(mData[payloadAt + i]) - quint8(VffFile::ScrambleOffset + i));
        qsizetype checksumAt = 0;
        if (const int result = takeSummed(1, checksumAt))
            return result;
        if (byteAt(checksumAt) != sum8(mData + payloadAt, size)) {
            logE(VffModule, "File format line checksum error");
            return VffFile::FormatError;
        }
        return VffFile::Ok;
    }

private:
    QByteArray& mBytes;
    char* mData;
    qsizetype mPos = 0;
    quint32 mPartSum = 0;
};

int lineCount(QByteArrayView parameterLine, const char* name)
{
    int count = 0;
    VffFile::parameterAsInt(parameterLine, name, count);
    return count;
}

} // namespace

int VffFile::read(const QString& path)
{
    mParts.clear();
    mBuffer.clear();
    // Opened by its own name: a Latin-1 form of a name outside that set
    // would name another file.
    logI(VffModule, "Open %s for reading", path.toLatin1().constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(VffModule, "File open failed");
        return OpenFailed;
    }
    return parse(file.readAll());
}

int VffFile::parse(const QByteArray& bytes)
{
    mParts.clear();
    mBuffer = bytes;
    // An empty file is a short read, before any buffer is made for it.
    if (mBuffer.isEmpty()) {
        logE(VffModule, "Read Failed, result = %d", 0);
        return ReadFailed;
    }
    Cursor in(mBuffer);
    for (int index = 0; index < MaxParts; ++index) {
        logI(VffModule, "Parsing code part %d", index);
        in.startPart();
        Part part;
        qsizetype at = 0;
        if (const int result = in.takeSummed(1, at))
            return result;
        const qsizetype headerSize = in.byteAt(at);
        if (const int result = in.takeSummed(headerSize, part.header.pos))
            return result;
        part.header.size = headerSize;
        if (const int result = in.takeSummed(1, at))
            return result;
        if (in.byteAt(at) != sum8(mBuffer.constData() + part.header.pos, headerSize)) {
            logE(VffModule, "File format line checksum error");
            return FormatError;
        }
        if (!view(part.header).startsWith(Magic)) {
            logE(VffModule, "File format error");
            return FormatError;
        }
        if (const int result = in.takeSummed(2, at))
            return result;
        part.formatVersion = quint16(in.byteAt(at) | in.byteAt(at + 1) << 8);
        if (part.formatVersion < MinFormatVersion || part.formatVersion > MaxFormatVersion) {
            logE(VffModule, "File version mismatch. file = %d, expected version from %d through %d",
                 part.formatVersion, MinFormatVersion, MaxFormatVersion);
            return VersionMismatch;
        }
        if (const int result = in.take(4, at, true))
            return result;
        const quint32 stored = quint32(in.byteAt(at)) | quint32(in.byteAt(at + 1)) << 8 |
                               quint32(in.byteAt(at + 2)) << 16 | quint32(in.byteAt(at + 3)) << 24;

        if (const int result =
                in.line(LineKind::Scrambled, part.parameters.pos, part.parameters.size))
            return result;
        if (const int result =
                in.line(LineKind::Scrambled, part.calibrationMap.pos, part.calibrationMap.size))
            return result;
        const QByteArrayView parameters = view(part.parameters);
        const auto lines = [&in](int count, LineKind kind, QList<Span>& out) {
            // The count is the file's word: no room is reserved for it, so
            // a huge count ends at the first line the file does not hold.
            for (int i = 0; i < count; ++i) {
                Span span;
                if (const int result = in.line(kind, span.pos, span.size))
                    return result;
                out.append(span);
            }
            return int(Ok);
        };
        if (const int result = lines(lineCount(parameters, "ML"), LineKind::Scrambled, part.text))
            return result;
        if (const int result = lines(lineCount(parameters, "EL"), LineKind::Eeprom, part.eeprom))
            return result;
        if (const int result = lines(lineCount(parameters, "CL"), LineKind::Code, part.code))
            return result;
        if (in.partSum() != stored)
            return PartChecksumMismatch;
        mParts.append(part);
        if (in.atEnd())
            break;
    }
    return Ok;
}

QByteArray VffFile::parameterLine(int part) const
{
    return part >= 0 && part < mParts.size() ? view(mParts[part].parameters).toByteArray()
                                             : QByteArray();
}

QByteArrayView VffFile::calibrationMapLine(int part) const
{
    return part >= 0 && part < mParts.size() ? view(mParts[part].calibrationMap) : QByteArrayView();
}

QByteArrayView VffFile::headerText(int part) const
{
    return part >= 0 && part < mParts.size() ? view(mParts[part].header) : QByteArrayView();
}

quint16 VffFile::formatVersion(int part) const
{
    return part >= 0 && part < mParts.size() ? mParts[part].formatVersion : 0;
}

QByteArray VffFile::textLines(int part) const
{
    QByteArray text;
    if (part >= 0 && part < mParts.size())
        for (const Span& span : mParts[part].text)
            text.append(view(span)).append('\n');
    return text;
}

QList<QByteArrayView> VffFile::views(const QList<Span>& spans) const
{
    QList<QByteArrayView> out;
    out.reserve(spans.size());
    for (const Span& span : spans)
        out.append(view(span));
    return out;
}

QList<QByteArrayView> VffFile::eepromLines(int part) const
{
    return part >= 0 && part < mParts.size() ? views(mParts[part].eeprom) : QList<QByteArrayView>();
}

QList<QByteArrayView> VffFile::codeLines(int part) const
{
    return part >= 0 && part < mParts.size() ? views(mParts[part].code) : QList<QByteArrayView>();
}

int VffFile::seekParameter(QByteArrayView line, QByteArrayView name, int outSize, QByteArray* value)
{
    if (line.size() < name.size())
        return 0;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(',', start);
        if (end < 0)
            end = line.size();
        QByteArrayView field = line.sliced(start, end - start);
        if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
            field = field.sliced(1, field.size() - 2);
        if (field.startsWith(name)) {
            if (field.size() == name.size() || field[name.size()] != '=')
                return 0;
            QByteArrayView found = field.sliced(name.size() + 1);
            found = found.first(std::min<qsizetype>(found.size(), std::max(outSize - 1, 0)));
            if (value)
                *value = found.toByteArray();
            return int(found.size());
        }
        if (end == line.size())
            break;
        start = end + 1;
    }
    return -1;
}

bool VffFile::parameterAsInt(QByteArrayView line, QByteArrayView name, int& value)
{
    QByteArray text;
    if (seekParameter(line, name, NumberOutSize, &text) <= 0)
        return false;
    // Leading blanks and a sign, then digits up to the first other character.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min<qint64>(number * 10 + (text[i] - '0'), qint64(1) << 31);
    value = int(std::clamp<qint64>(negative ? -number : number, INT_MIN, INT_MAX));
    return true;
}

int VffFile::parameter(int part, QByteArrayView name, int outSize, QByteArray* value) const
{
    if (part < 0 || part >= mParts.size())
        return 0;
    return seekParameter(view(mParts[part].parameters), name, outSize, value);
}

bool VffFile::intParameter(int part, QByteArrayView name, int& value) const
{
    if (part < 0 || part >= mParts.size())
        return false;
    return parameterAsInt(view(mParts[part].parameters), name, value);
}

int VffFile::findPart(QByteArrayView kind, int from) const
{
    for (int part = std::max(from, 0); part < mParts.size(); ++part) {
        QByteArray value;
        if (parameter(part, "Part", NumberOutSize, &value) > 0 && value.startsWith(kind))
            return part;
    }
    return -1;
}

namespace {

// Hexadecimal digits that fit 32 bits, or 0.
quint32 hexDigitsNumber(const QString& digits)
{
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

quint32 VffFile::appVersionOf(int version)
{
    // The digits after the product's: 2612568 gives 0x568.
    const QStringList pieces =
        QString::number(version).split(QString::number(version / 1000), Qt::KeepEmptyParts);
    return pieces.size() < 2 ? 0 : hexDigitsNumber(pieces.at(1));
}

quint32 VffFile::productIdOf(int version)
{
    return hexDigitsNumber(QString::number(version / 1000));
}

int VffFile::connectTypeOf(QByteArrayView connectInfo)
{
    if (connectInfo.isEmpty() || (connectInfo[0] != 'a' && connectInfo[0] != 'p'))
        return None;
    const QByteArrayView kind = connectInfo.sliced(1);
    static const struct
    {
        const char* name;
        ConnectType type;
    } kinds[] = {
        {"JD2", Jd2}, {"JD3", Jd3}, {"P18K", P18k}, {"SWL", Swl}, {"OldFashioned", OldFashioned},
        {"CNB", Cnb}};
    for (const auto& k : kinds)
        if (kind == QByteArrayView(k.name))
            return k.type;
    return None;
}
