// Writes the .vff files the program ships under ":/kxbus-firmware/", from
// the same layout writer the tests build their files with, so shipped and
// test files cannot drift apart. Named from the product digits of their
// "Version". Usage: vffgen <output folder>
#include "tests/firmware/VffFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>

namespace {

using vfftest::Part;

// EEPROM lines of 73 bytes, the block address first and 64 image bytes at
// 6 to 69; code lines of 126 bytes at most.
QList<QByteArray> eepromImage(char fill)
{
    QList<QByteArray> lines;
    for (int k = 0; k < 4; ++k) {
        QByteArray line(73, '\0');
        line[0] = char(64 * k);
        for (int i = 0; i < 64; ++i)
            line[6 + i] = char(fill + k);
        lines.append(line);
    }
    return lines;
}

// The last line ends in the version the firmware reports once it runs.
QList<QByteArray> code(char fill, int lines, const QByteArray& version = {})
{
    QList<QByteArray> out;
    for (int i = 0; i < lines; ++i)
        out.append(QByteArray(i + 1 < lines ? 126 : 60, char(fill + i)));
    if (!version.isEmpty())
        out.last() += vfftest::versionTag(version.toUInt());
    return out;
}

Part bootblock(const QByteArray& version)
{
    Part p;
    p.parameters = "Part=Bootblock,ConnectInfo=aP18K,Version=" + version + ",Nonce=5A5A0101";
    p.eepromLines.clear();
    p.codeLines = code('\x60', 2);
    return p;
}

Part unitMain(const QByteArray& version, const QByteArray& connect)
{
    Part p;
    p.parameters = "Part=Main,ConnectInfo=" + connect + ",Version=" + version +
                   ",Device=ZI.Var 12/800,UsedKey=1,Nonce=0011223344556677,MinBFV=2,MinBRev=1,"
                   "HWRev3_EEDef=00000000,CalExpr_1A=\"\"";
    p.eepromLines = eepromImage('\x20');
    // Calibrated bytes at 8 and 0xE0, which units keep, and at 0x1A, which
    // this firmware adds with an empty CalExpr_1A (the updater computes no
    // expression). A map that named more, or an expression, would make every
    // update of a unit without them end with 17.
    p.calibrationMapLine = QByteArray(33, '\0');
    p.calibrationMapLine[1 + 1] = char(0x01);
    p.calibrationMapLine[1 + 3] = char(0x04);
    p.calibrationMapLine[1 + 28] = char(0x01);
    p.codeLines = code('\x40', 6, version);
    return p;
}

bool write(const QString& folder, const QString& name, const QList<Part>& parts)
{
    QFile f(QDir(folder).filePath(name));
    const QByteArray bytes = vfftest::file(parts);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vffgen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    Part interface;
    interface.parameters =
        "Part=Main,ConnectInfo=aJD3,Version=1170210,Device=JD3 interface,UsedKey=1,"
        "Nonce=A1B2C3D4,MinBRev=1";
    interface.eepromLines = eepromImage('\x30');
    interface.codeLines = code('\x10', 4, "1170210");
    Part interfaceBoot = bootblock("1170101");
    interfaceBoot.parameters.replace("aP18K", "aJD3");
    // A bus unit with its bootblock; the same unit behind a connection
    // board (two Main parts); the JD3 interface with its bootblock.
    const bool ok =
        write(folder, QStringLiteral("2612568.vff"),
              {unitMain("2612568", "aP18K"), bootblock("2612101")}) &&
        write(folder, QStringLiteral("2612570.vff"),
              {unitMain("2612570", "aCNB"), unitMain("2612570", "aP18K"), bootblock("2612101")}) &&
        write(folder, QStringLiteral("1170210.vff"), {interface, interfaceBoot});
    return ok ? 0 : 1;
}
