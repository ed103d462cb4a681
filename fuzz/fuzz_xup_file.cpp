// Reads mutated .xup documents the way the finder and the updater do and
// asks a read file everything they ask. Reading never throws and gives the
// same result each time; a file that reads without error has, for every
// instance it lists, a version and firmware blocks no longer than asked.
// The version parser gets the raw input as a version text too.

#include "firmware/formats/XupFile.h"
#include "transport/kxdirect/engine/MemBufferStream.h"

#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

Xup::Result read(const uint8_t* data, size_t size, XupFile& file)
{
    const char* text = reinterpret_cast<const char*>(data);
    MemBufferStream stream(text, text + size);
    return file.fromStream(stream);
}

bool sameResult(const Xup::Result& a, const Xup::Result& b)
{
    return a.code == b.code && a.message == b.message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const std::string text(reinterpret_cast<const char*>(data), size);
    XupVersion::parseVersion(text).strExtended();

    XupFile file;
    const Xup::Result result = read(data, size, file);
    const Xup::Result again = read(data, size, file);
    check(sameResult(result, again));
    XupFile other;
    check(sameResult(result, read(data, size, other)));
    check(other.tree == file.tree);

    // What the finder and the updater read of a file; on a file that failed
    // a check too, since its getters are public.
    file.getFormatVersion();
    file.getMinUpdVersion();
    file.getProductId();
    file.getFwVersion().strExtended();
    file.getKxDirectBaudRates();
    const std::vector<quint8> instances = file.getInstances();
    if (!result.ok())
        return 0;

    check(sameResult(file.verify(), result));
    check(!instances.empty());
    for (const quint8 instance : instances) {
        check(file.getFwVersion(instance).value != XupVersion::None);
        check(!file.getFwBlocks(instance, 0xFFFF).empty());
        for (const quint16 maxBlockSize : {quint16(1), quint16(192), quint16(0xFFFF)}) {
            for (const XupFile::Block& block : file.getFwBlocks(instance, maxBlockSize))
                check(!block.empty() && block.size() <= maxBlockSize);
        }
    }
    return 0;
}
