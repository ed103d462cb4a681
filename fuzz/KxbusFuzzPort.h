#pragma once

// The port the bus update fuzz targets put under a machine: writes go
// nowhere, the rate is kept and the break's state followed, so a target
// can check how the machine left the line.

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbusupdater/VffFile.h"
#include "tests/firmware/VffFixture.h"

#include <cstdint>
#include <cstdlib>

namespace kxfuzz {

inline int breakHeld = 0;
inline int results = 0;

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A parsed file of a Main part with `mainParameters` and four EEPROM lines,
// and a Bootblock part with `bootParameters` and one code line.
inline VffFile mainAndBootblock(const QByteArray& mainParameters, const QByteArray& bootParameters)
{
    vfftest::Part main;
    main.parameters = mainParameters;
    main.eepromLines = QList<QByteArray>(4, QByteArray(73, '\x11'));
    vfftest::Part boot;
    boot.parameters = bootParameters;
    boot.eepromLines.clear();
    boot.codeLines = {QByteArray(40, '\x22')};
    VffFile file;
    check(file.parse(vfftest::file({main, boot})) == VffFile::Ok);
    return file;
}

inline void resultCallback(int)
{
    ++results;
}

inline void openPort()
{
    kxPortClear(jd2port);
    jd2port.putBuf = [](KxSerialPortS*, const uint8_t*, int count) {
        return count;
    };
    jd2port.setBaud = [](KxSerialPortS* port, uint32_t baud) {
        port->baud = baud;
        return 1;
    };
    jd2port.setBreak = [](KxSerialPortS*) {
        return breakHeld = 1;
    };
    jd2port.breakClear = [](KxSerialPortS*) {
        breakHeld = 0;
        return 1;
    };
    jd2port.open = 1;
    jd2port.baud = 2400;
    jd2port.rxCallback = jd2RxByteStub;
    jd2FhInit();
    breakHeld = 0;
    results = 0;
}

// Fed by the input in chunks of up to 79 bytes, one tick after each, while
// the machine runs; gives the offset reached.
template <typename Busy, typename Tick>
std::size_t feed(const uint8_t* data, std::size_t size, std::size_t at, Busy busy, Tick tick)
{
    while (at < size && busy()) {
        const std::size_t chunk = data[at] % 80;
        ++at;
        const std::size_t n = chunk < size - at ? chunk : size - at;
        if (jd2port.rxCallback)
            jd2port.rxCallback(&jd2port, data + at, int(n));
        at += n;
        tick();
    }
    return at;
}

} // namespace kxfuzz
