// Reads mutated bus-device firmware files and asks a read file what the
// finder asks of its first parameter line: the device name, the version and
// the line counts. Reading the same bytes again gives the same result and
// lines. The parameter lookup gets the raw input as a line too, with a name
// and an output size taken from its first bytes, and must keep to what it
// promises: no more than outSize - 1 characters, their number returned, the
// value untouched when no field begins with the name.

#include "firmware/VffFile.h"
#include "firmware/VffUpdateFinder.h"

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
        VffUpdateFinder::appVersionOf(version);
        VffUpdateFinder::productIdOf(version);
    }

    if (size > 0) {
        const qsizetype nameSize = std::min<qsizetype>(data[0] % 8, input.size() - 1);
        const int outSize = size > 1 ? int(data[1]) - 2 : 20;
        lookUp(input.mid(1 + nameSize), input.mid(1, nameSize), outSize);
    }
    return 0;
}
