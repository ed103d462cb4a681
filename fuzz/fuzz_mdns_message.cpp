// Arbitrary datagrams into the mDNS message decoder: compression pointers
// that loop must be refused, not followed, and nothing may read or write out
// of bounds (the sanitizers of the fuzz build catch it). A message it accepts
// goes through the encoder and the decoder once more, so both run on every
// shape of record the decoder lets through.
#include "platform/mdns/MdnsMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QMdnsEngine;
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    Message message;
    if (!fromPacket(packet, &message))
        return 0;
    Message again;
    fromPacket(toPacket(message), &again);
    return 0;
}
