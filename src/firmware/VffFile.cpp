#include "firmware/VffFile.h"

#include "platform/logcore/KxLog.h"

#include <QtCore/QFile>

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

// Walks one file's bytes, summing what it takes for the part checksum.
class Cursor
{
public:
    explicit Cursor(const QByteArray& bytes) : mBytes(bytes) {}

    bool atEnd() const { return mPos >= mBytes.size(); }
    void startPart() { mPartSum = 0; }
    quint32 partSum() const { return mPartSum; }

    // Ok, or ReadFailed (logged unless `quiet`) when fewer bytes remain.
    int take(qsizetype n, QByteArray& out, bool quiet = false)
    {
        const qsizetype available = std::min<qsizetype>(n, mBytes.size() - mPos);
        if (available < n) {
            if (!quiet)
                logE(VffModule, "Read Failed, result = %d", int(available));
            mPos = mBytes.size();
            return VffFile::ReadFailed;
        }
        out = mBytes.mid(mPos, n);
        mPos += n;
        return VffFile::Ok;
    }

    int takeSummed(qsizetype n, QByteArray& out)
    {
        const int result = take(n, out);
        if (result == VffFile::Ok)
            for (const char c : std::as_const(out))
                mPartSum += quint8(c);
        return result;
    }

    // One line: its length, its payload (unscrambled when `scrambled`) and
    // its checksum over the payload as read back.
    int line(bool scrambled, QByteArray& payload)
    {
        QByteArray length;
        if (const int result = takeSummed(2, length))
            return result;
        const int n = quint8(length[0]) | quint8(length[1]) << 8;
        if (const int result = takeSummed(n, payload))
            return result;
        if (scrambled)
            for (int i = 0; i < n; ++i)
                payload[i] = char(quint8(payload[i]) - quint8(VffFile::ScrambleOffset + i));
        QByteArray checksum;
        if (const int result = takeSummed(1, checksum))
            return result;
        if (quint8(checksum[0]) != sum8(payload.constData(), payload.size())) {
            logE(VffModule, "File format line checksum error");
            return VffFile::FormatError;
        }
        return VffFile::Ok;
    }

    // `count` lines, or none when the count is not positive.
    int lines(int count, bool scrambled)
    {
        QByteArray payload;
        for (int i = 0; i < count; ++i)
            if (const int result = line(scrambled, payload))
                return result;
        return VffFile::Ok;
    }

private:
    const QByteArray& mBytes;
    qsizetype mPos = 0;
    quint32 mPartSum = 0;
};

int lineCount(const QByteArray& parameterLine, const char* name)
{
    int count = 0;
    VffFile::parameterAsInt(parameterLine, name, count);
    return count;
}

} // namespace

int VffFile::read(const QString& path)
{
    mParameterLines.clear();
    // Opened by its own name: a Latin-1 form of a name outside that set
    // would name another file.
    logI(VffModule, "Open %s for reading", path.toLatin1().constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(VffModule, "File open failed");
        const QString again = QStringLiteral("//") + path;
        logI(VffModule, "Open %s for reading", again.toLatin1().constData());
        file.setFileName(again);
        if (!file.open(QIODevice::ReadOnly)) {
            logE(VffModule, "File open failed");
            return OpenFailed;
        }
    }
    return parse(file.readAll());
}

int VffFile::parse(const QByteArray& bytes)
{
    mParameterLines.clear();
    Cursor in(bytes);
    for (int part = 0; part < MaxParts; ++part) {
        logI(VffModule, "Parsing code part %d", part);
        in.startPart();
        QByteArray field;
        if (const int result = in.takeSummed(1, field))
            return result;
        QByteArray header;
        if (const int result = in.takeSummed(quint8(field[0]), header))
            return result;
        if (const int result = in.takeSummed(1, field))
            return result;
        if (quint8(field[0]) != sum8(header.constData(), header.size())) {
            logE(VffModule, "File format line checksum error");
            return FormatError;
        }
        if (!header.startsWith(Magic)) {
            logE(VffModule, "File format error");
            return FormatError;
        }
        if (const int result = in.takeSummed(2, field))
            return result;
        const int version = quint8(field[0]) | quint8(field[1]) << 8;
        if (version < MinFormatVersion || version > MaxFormatVersion) {
            logE(VffModule, "File version mismatch. file = %d, expected version from %d through %d",
                 version, MinFormatVersion, MaxFormatVersion);
            return VersionMismatch;
        }
        if (const int result = in.take(4, field, true))
            return result;
        const quint32 stored = quint32(quint8(field[0])) | quint32(quint8(field[1])) << 8 |
                               quint32(quint8(field[2])) << 16 | quint32(quint8(field[3])) << 24;

        QByteArray parameters, calibrationMap;
        if (const int result = in.line(true, parameters))
            return result;
        if (const int result = in.line(true, calibrationMap))
            return result;
        if (const int result = in.lines(lineCount(parameters, "ML"), true))
            return result;
        if (const int result = in.lines(lineCount(parameters, "EL"), false))
            return result;
        if (const int result = in.lines(lineCount(parameters, "CL"), false))
            return result;
        if (in.partSum() != stored)
            return PartChecksumMismatch;
        mParameterLines.append(parameters);
        if (in.atEnd())
            break;
    }
    return Ok;
}

int VffFile::seekParameter(const QByteArray& line, const QByteArray& name, int outSize,
                           QByteArray* value)
{
    if (line.size() < name.size())
        return 0;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(',', start);
        if (end < 0)
            end = line.size();
        QByteArray field = line.mid(start, end - start);
        if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
            field = field.mid(1, field.size() - 2);
        if (field.startsWith(name)) {
            if (field.size() == name.size() || field[name.size()] != '=')
                return 0;
            const QByteArray found = field.mid(name.size() + 1).left(std::max(outSize - 1, 0));
            if (value)
                *value = found;
            return int(found.size());
        }
        if (end == line.size())
            break;
        start = end + 1;
    }
    return -1;
}

bool VffFile::parameterAsInt(const QByteArray& line, const QByteArray& name, int& value)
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
