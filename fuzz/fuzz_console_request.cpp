// Feeds arbitrary bytes as the head of a request to the loopback console
// server: parses it and resolves its path. Whatever the bytes, a path that
// is served names a file below the build folder and never climbs out.
#include "fuzz/FuzzKit.h"
#include "gateway/console/GuiV2Http.h"

#include <QtCore/QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const guiv2http::RequestHead head = guiv2http::parseHead(bytes);
    const QString root = QStringLiteral("/srv/cache/guiv2/abc");
    const QString prefix = QStringLiteral("s3cr3t/abc");
    const guiv2http::Resolved r = guiv2http::resolve(root, prefix, head.path);
    fuzzkit::check(r.status == 200 || r.status == 403 || r.status == 404);
    if (r.status == 200) {
        fuzzkit::check(r.file.startsWith(root + QLatin1Char('/')));
        fuzzkit::check(QDir::cleanPath(r.file) == r.file);
        fuzzkit::check(!r.file.contains(QLatin1String("/../")));
        fuzzkit::check(!r.file.contains(QChar(0)));
        fuzzkit::check(!guiv2http::contentType(r.typedPath).isEmpty());
    }
    // The raw path read as a file name below the root, the way a server that
    // skipped resolve would: resolve must have refused whatever escapes.
    const QString naive = QDir::cleanPath(root + QLatin1Char('/') + QString::fromUtf8(head.path));
    if (!naive.startsWith(root + QLatin1Char('/')) && naive != root)
        fuzzkit::check(r.status != 200);
    return 0;
}
