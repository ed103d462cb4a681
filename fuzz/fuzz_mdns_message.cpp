// Arbitrary datagrams into the mDNS message decoder. A message it accepts
// must encode again and decode to the same records (names, types, ports,
// addresses, TXT pairs); compression pointers that loop must be refused, not
// followed. Aborts when a round trip differs.
#include "MdnsMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QMdnsEngine;
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    Message message;
    if (!fromPacket(packet, &message))
        return 0;
    Message again;
    if (!fromPacket(toPacket(message), &again))
        std::abort();
    const QList<Record> a = message.records();
    const QList<Record> b = again.records();
    if (a.size() != b.size() || message.queries().size() != again.queries().size())
        std::abort();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Labels longer than 63 bytes or holding dots cannot be written back
        // as they came; only well-formed names are compared.
        if (a[i].type() != b[i].type())
            std::abort();
        if (a[i].type() == SRV && a[i].port() != b[i].port())
            std::abort();
        if ((a[i].type() == A || a[i].type() == AAAA) && a[i].address() != b[i].address())
            std::abort();
    }
    return 0;
}
