#pragma once

// Builds .vff files for tests, byte by byte from the layout: code parts of a
// header, scrambled parameter and calibration-map lines, scrambled text
// lines and plain EEPROM and code lines, with every checksum, and named
// ways to break them.

#include "kxbusupdater/VffFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace vfftest {

struct Part
{
    QByteArray header = VffFile::Magic;
    quint16 formatVersion = 6;
    // The counts ML, EL and CL of the lists below are appended.
    QByteArray parameters = "Part=Main,Version=2612568,Device=ZI.Var 12/800";
    // A leading byte, then one bit per EEPROM address that holds calibration.
    QByteArray calibrationMapLine = QByteArray(33, '\x01');
    QList<QByteArray> textLines;
    QList<QByteArray> eepromLines{QByteArray(73, '\x11'), QByteArray(73, '\x22')};
    QList<QByteArray> codeLines{QByteArray(73, '\x33'), QByteArray(73, '\x44'),
                                QByteArray(73, '\x55')};
    // Faults.
    qint32 partChecksumError = 0;
    bool headerChecksumError = false;
    // The parameter line's checksum over its stored, scrambled bytes.
    bool checksumOverStoredBytes = false;
};

inline quint8 sum8(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (const char c : bytes)
        sum = quint8(sum + quint8(c));
    return sum;
}

inline QByteArray line(const QByteArray& payload, bool scrambled, bool overStored = false)
{
    QByteArray stored = payload;
    if (scrambled)
        for (int i = 0; i < stored.size(); ++i)
            stored[i] = char(quint8(stored[i]) + quint8(VffFile::ScrambleOffset + i));
    QByteArray out;
    out.append(char(stored.size() & 0xFF)).append(char(stored.size() >> 8));
    out += stored;
    out.append(char(sum8(overStored ? stored : payload)));
    return out;
}

inline QByteArray part(const Part& p)
{
    QByteArray body;
    body.append(char(p.header.size()));
    body += p.header;
    body.append(char(sum8(p.header) + (p.headerChecksumError ? 1 : 0)));
    body.append(char(p.formatVersion & 0xFF)).append(char(p.formatVersion >> 8));
    QByteArray parameters = p.parameters;
    const auto count = [&parameters](const char* name, qsizetype n) {
        if (n > 0)
            parameters += QByteArray(",") + name + "=" + QByteArray::number(n);
    };
    count("ML", p.textLines.size());
    count("EL", p.eepromLines.size());
    count("CL", p.codeLines.size());
    QByteArray lines = line(parameters, true, p.checksumOverStoredBytes);
    lines += line(p.calibrationMapLine, true);
    for (const QByteArray& text : p.textLines)
        lines += line(text, true);
    for (const QByteArray& eeprom : p.eepromLines)
        lines += line(eeprom, false);
    for (const QByteArray& code : p.codeLines)
        lines += line(code, false);
    quint32 checksum = quint32(p.partChecksumError);
    for (const char c : body + lines)
        checksum += quint8(c);
    QByteArray out = body;
    for (int i = 0; i < 4; ++i)
        out.append(char((checksum >> (8 * i)) & 0xFF));
    return out + lines;
}

inline QByteArray file(const QList<Part>& parts)
{
    QByteArray out;
    for (const Part& p : parts)
        out += part(p);
    return out;
}

// The end of a code image: the version number the firmware reports once it
// runs, as a real image carries its own ("VN=" and the decimal number). The
// simulated interface and units report it after their update.
inline QByteArray versionTag(quint32 versionNumber)
{
    return "VN=" + QByteArray::number(versionNumber);
}

// The version number a code image ends in, or 0.
inline quint32 taggedVersion(const QList<QByteArray>& code)
{
    if (code.isEmpty())
        return 0;
    const QByteArray& last = code.constLast();
    const qsizetype at = last.lastIndexOf("VN=");
    bool ok = false;
    const quint32 v = at < 0 ? 0 : last.mid(at + 3).toUInt(&ok);
    return ok ? v : 0;
}

// The JD3 interface's own firmware as the simulated interface takes it: four
// EEPROM lines, each its block address first and 64 image bytes (0x30 + k)
// at 6 to 69; three code lines.
inline Part jd3InterfacePart()
{
    Part p;
    p.parameters =
        "Part=Main,ConnectInfo=aJD3,Version=1170210,Device=JD3 interface,UsedKey=1,Nonce=A1B2C3D4";
    p.eepromLines.clear();
    for (int k = 0; k < 4; ++k) {
        QByteArray eeprom(73, '\0');
        eeprom[0] = char(64 * k);
        for (int i = 0; i < 64; ++i)
            eeprom[6 + i] = char(0x30 + k);
        p.eepromLines.append(eeprom);
    }
    p.codeLines = {QByteArray(100, '\x11'), QByteArray(126, '\x00'), QByteArray(7, '\x33')};
    return p;
}

} // namespace vfftest
