#pragma once

// Two bus units on the simulated interface and a unit firmware file for
// them, shared by the unit update's test and its benchmark.
#include "tests/firmware/VffFixture.h"
#include "tests/sim/KxbusSimulator.h"

namespace kxbusunits {

inline QByteArray eepromLine(int block)
{
    QByteArray line(73, '\0');
    for (int i = 0; i < 64; ++i)
        line[6 + i] = char(0x40 + block * 16 + i % 16);
    return line;
}

inline QByteArray fileImage()
{
    QByteArray image;
    for (int k = 0; k < 4; ++k)
        image += eepromLine(k).mid(6, 64);
    return image;
}

// Unit firmware: calibration at addresses 8 and 0xE0 in the map.
inline vfftest::Part unitPart(int extraCodeLines = 0)
{
    vfftest::Part p;
    p.parameters = "Part=Main,ConnectInfo=aP18K,Version=2612570,Device=ZI.Var 12/800,UsedKey=1,"
                   "Nonce=0A0B0C,MinBFV=4,MinBRev=2";
    p.calibrationMapLine = QByteArray(33, '\0');
    p.calibrationMapLine[1 + 1] = char(0x01);
    p.calibrationMapLine[1 + 28] = char(0x01);
    p.eepromLines.clear();
    for (int k = 0; k < 4; ++k)
        p.eepromLines.append(eepromLine(k));
    p.codeLines = {QByteArray(120, '\x21'), QByteArray(126, '\0')};
    for (int i = 0; i < extraCodeLines; ++i)
        p.codeLines.append(QByteArray(126, char(0x30 + i % 64)));
    p.codeLines.append(QByteArray(9, '\x23'));
    return p;
}

inline void addUnits(KxbusSimulator& sim)
{
    for (int i = 0; i < 2; ++i) {
        KxbusSimulator::Unit unit;
        unit.id = 0x5A000101u + quint32(i);
        unit.shortAddress = quint8(1 + i);
        unit.versionNumber = 2612568;
        unit.eeprom[8] = char(0xC0 + i);
        unit.eeprom[0xE0] = char(0x83);
        unit.eeprom[9] = char(0x99);
        sim.units.append(unit);
    }
}

} // namespace kxbusunits
