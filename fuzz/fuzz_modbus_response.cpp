// Arbitrary datagrams into the Modbus reply splitter, and each frame's value
// through the value decoder under every kind of register type. The splitter
// must always end and never yield more records than 8-byte frames fit.
#include "network/KxRegModbusCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString types[] = {QStringLiteral("un8"),
                                    QStringLiteral("sn16"),
                                    QStringLiteral("un24"),
                                    QStringLiteral("sn32"),
                                    QStringLiteral("un64"),
                                    QStringLiteral("un96"),
                                    QStringLiteral("bytearray4"),
                                    QStringLiteral("string"),
                                    QStringLiteral("string32"),
                                    QStringLiteral("stringZeroEnded[16]"),
                                    QStringLiteral("stringFixed[8]"),
                                    QStringLiteral("block"),
                                    QStringLiteral("float"),
                                    QString()};
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = KxRegModbusCodec::decodeMultiResponse(datagram);
    if (records.size() > qMax<qsizetype>(0, (datagram.size() + 5) / 6))
        std::abort();
    for (const auto& r : records) {
        if (r.data.size() > r.dataSize)
            std::abort();
        const QByteArray value = r.data.mid(6);
        for (const QString& type : types) {
            bool handled = false;
            KxRegModbusCodec::decodeValue(type, value, &handled);
        }
    }
    return 0;
}
