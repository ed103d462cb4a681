// Reads mutated bus-device firmware files and asks a read file what the
// finder asks of its first parameter line: the device name, the version and
// the line counts. Reading the same bytes again gives the same result and
// lines. The parameter lookup gets the raw input as a line too, with a name
// and an output size taken from its first bytes, and must keep to what it
// promises: no more than outSize - 1 characters, their number returned, the
// value untouched when no field begins with the name. Every part's index
// holds what a device can take (EEPROM lines of 73 bytes, code lines of at
// most 126), and the lookups the updater makes by part (its kind, connect
// type, nonce, bootblock minimums, EEPROM defaults and calibration
// expressions) agree with the line-level lookup, also past the last part.

#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/VffFile.h"
#include "kxbusupdater/VffUpdateFinder.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void lookUp(const QByteArray& line, const QByteArray& name, int outSize)
{
    const QByteArray untouched("\x01untouched");
    QByteArray value = untouched;
    const int found = VffFile::seekParameter(line, name, outSize, &value);
    check(found >= -1 && found <= std::max(outSize - 1, 0));
    if (found > 0)
        check(value.size() == found);
    else if (found == 0)
        check(value == untouched || value.isEmpty());
    else
        check(value == untouched);
    check(VffFile::seekParameter(line, name, outSize, nullptr) == found);

    int number = 12345;
    const bool isNumber = VffFile::parameterAsInt(line, name, number);
    check(isNumber == (VffFile::seekParameter(line, name, 20, nullptr) > 0));
    if (!isNumber)
        check(number == 12345);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    VffFile file;
    const int result = file.parse(input);
    check(file.partCount() <= VffFile::MaxParts);
    if (result == VffFile::Ok)
        check(file.partCount() >= 1);
    VffFile again;
    check(again.parse(input) == result);
    check(again.partCount() == file.partCount());
    for (int part = 0; part < file.partCount(); ++part) {
        check(again.parameterLine(part) == file.parameterLine(part));
        const QByteArray line = file.parameterLine(part);
        for (const char* name : {"Device", "\"Device", "Version", "ML", "EL", "CL", "Part"})
            lookUp(line, name, 128);
        int version = 0;
        VffFile::parameterAsInt(line, "Version", version);
        VffFile::appVersionOf(version);
        VffFile::productIdOf(version);
        for (const QByteArrayView eeprom : file.eepromLines(part))
            check(eeprom.size() == VffFile::EepromLineSize);
        for (const QByteArrayView code : file.codeLines(part))
            check(code.size() <= VffFile::MaxCodeLineSize);
        struct Lookup
        {
            const char* name;
            int outSize;
        };
        for (const Lookup& l : {Lookup{"Part", 20}, Lookup{"ConnectInfo", 15}, Lookup{"Nonce", 120},
                                Lookup{"UsedKey", 20}, Lookup{"MinBFV", 20}, Lookup{"MinBRev", 20},
                                Lookup{"HWRev3_EEDef", 1060}, Lookup{"CalExpr_1A", 128}}) {
            QByteArray byPart, byLine;
            const int found = file.parameter(part, l.name, l.outSize, &byPart);
            check(found == VffFile::seekParameter(line, l.name, l.outSize, &byLine));
            check(byPart == byLine);
            lookUp(line, l.name, l.outSize);
        }
        QByteArray connectInfo;
        if (file.parameter(part, "ConnectInfo", 15, &connectInfo) > 0) {
            const int type = VffFile::connectTypeOf(connectInfo);
            check(type >= VffFile::None && type <= VffFile::Cnb);
        }
    }
    const int main = file.findPart("Main");
    check(main >= -1 && main < file.partCount());
    check(file.findPart("Bootblock", main + 1) < file.partCount());
    // Past the last part nothing is found and nothing is read.
    int untouched = 7;
    check(!file.intParameter(file.partCount(), "Version", untouched) && untouched == 7);
    check(file.parameter(VffFile::MaxParts, "Part", 20, nullptr) == 0);
    check(file.eepromLines(-1).isEmpty() && file.codeLines(file.partCount()).isEmpty());

    if (size > 0) {
        const qsizetype nameSize = std::min<qsizetype>(data[0] % 8, input.size() - 1);
        const int outSize = size > 1 ? int(data[1]) - 2 : 20;
        lookUp(input.mid(1 + nameSize), input.mid(1, nameSize), outSize);
    }
    return 0;
}
