// Feeds arbitrary bytes to what the charging-station updater reads from a
// station: the first byte picks the reader, the rest is its input. 0 and 1:
// the payload of the Ethernet or WiFi status register, whose address the
// updater probes and uploads to; 2: the body of a probe's answer from the
// station's web server.
// Invariants: an address holds no NUL; a body that is no JSON object tells
// nothing, and one that tells is a JSON object.

#include "firmware/updaters/KxIfHttpUpdater.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const std::optional<QString> address =
            KxIfHttpUpdater::stationAddress(input, data[0] % 3 == 1);
        if (address)
            fuzzkit::check(!address->contains(QChar(0)), "an address holds no NUL");
        break;
    }
    default: {
        const std::optional<bool> answered = KxIfHttpUpdater::stationAnswered(input);
        fuzzkit::check(answered.has_value() == QJsonDocument::fromJson(input).isObject(),
                       "only a JSON object tells");
        break;
    }
    }
    return 0;
}
