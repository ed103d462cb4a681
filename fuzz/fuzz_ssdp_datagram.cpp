// Arbitrary datagrams on the SSDP socket: the header split must take any
// bytes, and the answering address must survive whatever the datagram says.
#include "network/SimpleSsdp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const QHostAddress sender(QStringLiteral("192.0.2.7"));
    const SimpleSsdp::Headers headers = SimpleSsdp::parseDatagram(datagram, sender);
    if (headers.value(SimpleSsdp::kSenderKey) != "192.0.2.7")
        std::abort();
    return 0;
}
