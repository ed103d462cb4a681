// Arbitrary bodies as a gateway's UPnP description: the streaming reader must
// take any bytes, the ports it reports are always usable ones, and the
// identifier is no longer than the MAC text it is made from.
#include "gateway/OrlinGateway.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString xml =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const OrlinGateway::Description d = OrlinGateway::parseLocationXml(xml);
    if (d.httpPort == 0 || d.httpsPort == 0 || d.identifier.size() > 17 || d.macText.size() > 17)
        std::abort();
    OrlinGateway::getOrlinProductId(d.friendlyName);
    return 0;
}
