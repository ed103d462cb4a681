// Feeds arbitrary bytes as a gateway's digest file and as a downloaded
// module: a digest that is taken is a plain hexadecimal folder name, and a
// damaged or oversized compressed module is refused, never inflated past
// its bound.
#include "fuzz/FuzzKit.h"
#include "gateway/console/GuiV2Build.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString digest = guiv2::digestFromBody(bytes);
    for (const QChar c : digest)
        fuzzkit::check(!c.isSpace());
    if (guiv2::isUsableVersion(digest)) {
        fuzzkit::check(digest.size() == 64);
        for (const QChar c : digest)
            fuzzkit::check(QStringLiteral("0123456789abcdefABCDEF").contains(c));
    }
    const QString some(64, QLatin1Char('a'));
    guiv2::moduleMatches(bytes, true, some);
    guiv2::moduleMatches(bytes, false, digest);
    return 0;
}
