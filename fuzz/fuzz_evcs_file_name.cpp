// Feeds arbitrary paths to the reader of charging-station firmware file
// names, which carry everything known of such a file before its upload: a
// folder of downloads or a page may hand in any name.
// Invariants: a name is described or not at all, the description names the
// file it was given and a station product id that reads back as a number of
// the station range, and the indexing's reading of it never fails.

#include "firmware/finders/EvcsUpdateFinder.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QVariantList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::quiet();
    static EvcsUpdateFinder finder;
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariantMap info = finder.firmwareInfo(name);
    if (info.isEmpty())
        return 0;
    // The pattern's end also matches before a last line break, as the
    // pattern has always read names.
    fuzzkit::check(name.endsWith(QLatin1String(".evcsup")) ||
                       name.endsWith(QLatin1String(".evcsup\n")),
                   "only .evcsup names are read");
    fuzzkit::check(info.value(QStringLiteral("fileName")).toString() == name,
                   "the description names its file");
    bool ok = false;
    const uint productId = info.value(QStringLiteral("prodIds")).toString().toUInt(&ok, 16);
    fuzzkit::check(ok && (productId & 0xFF00) == 0xC000, "a station product id");
    fuzzkit::check(info.value(QStringLiteral("appVersion")).canConvert<uint>(), "a version number");
    fuzzkit::check(info.value(QStringLiteral("instances")).toList().isEmpty(), "no instances");
    return 0;
}
