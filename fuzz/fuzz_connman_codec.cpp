// Feeds arbitrary bytes to the gateway network-settings codec: the first byte
// picks one of the decoders' registers, the rest is that register's payload.
// The decoded value is then written back through every encoder, and the
// property write must come out as one CBOR array of three items.

#include "registers/helpers/ConnManCodec.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    static const auto decoders = ConnMan::Deserialization::CreateDeserializationMap();
    static const auto encoders = ConnMan::Serialization::CreateSerializationMap();
    static const QList<ushort> registers = [] {
        QList<ushort> ids = decoders.keys();
        std::sort(ids.begin(), ids.end());
        return ids;
    }();

    const ushort reg = registers.at(data[0] % registers.size());
    const QList<QVariant> values = decoders.value(reg)(data + 1, ushort(size - 1));
    check(values.size() <= 1, "at most one value per register");

    for (auto it = encoders.cbegin(); it != encoders.cend(); ++it) {
        it.value()(values);
        it.value()(QList<QVariant>{QVariant(QVariantList{values.value(0), values.value(0)})});
    }
    const QByteArray written = ConnMan::Serialization::toSetPropertyArray(QList<QVariant>{
        QVariant(QVariantList{QStringLiteral("id"), QStringLiteral("Property"), values.value(0)})});
    const QList<QVariant> back = ConnMan::Deserialization::toQvariant(
        reinterpret_cast<const uchar*>(written.constData()), ushort(written.size()));
    check(back.size() == 1 && back.first().toList().size() == 3,
          "a property write is an array of three");
    return 0;
}
