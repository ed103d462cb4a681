// Peer bytes as a stream of CBOR items, read the way callers read replies:
// item after item until the stream ends. Each item is converted to a
// variant, printed, and written back. An item that read completely must read
// back from what the writer gives as the same value and encode to the same
// bytes; what a failed read leaves (input cut short, nesting or items past
// their caps, ill-formed string chunks) need only convert and encode safely.
#include "registers/support/Cbor.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QDataStream stream(bytes);
    while (!stream.atEnd()) {
        const qint64 before = stream.device()->pos();
        Cbor value;
        const bool complete = value.read(stream);
        // Every read moves forward, so the loop ends.
        check(stream.device()->pos() > before);

        value.toQVariant();
        Cbor::debug(value);

        const QByteArray encoded = Cbor::encode(value);
        if (!complete)
            continue;
        QDataStream again(encoded);
        Cbor reread;
        check(reread.read(again));
        check(again.atEnd());
        check(Cbor::compare(reread, value) == 0);
        check(Cbor::encode(reread) == encoded);
    }
    return 0;
}
