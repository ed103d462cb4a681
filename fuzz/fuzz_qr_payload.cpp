// Feeds arbitrary bytes to the reader of a QR link's encrypted part and to
// the field reader of its plain text: both come from a printed label or a
// link that any program may hand over.
// Invariants: a failed decryption leaves no text behind; the fields' text
// ends with ":", and a valid product id lies in 1..65535.

#include "security/quickconnect/QuickConnectPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void checkFields(const QString& text)
{
    const QuickConnectPayload::Fields fields = QuickConnectPayload::parseFields(text);
    const uint id = fields.productId.toUInt();
    if (!fields.payload.endsWith(QLatin1Char(':')) || fields.valid != !fields.productId.isEmpty() ||
        (fields.valid && (id < 1 || id > 0xFFFF))) {
        std::fprintf(stderr, "invariant broken: payload fields\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte picks how much of the serial number the nonce gets, so
    // short nonces are reached too.
    const qsizetype serialBytes = size ? qsizetype(data[0] % 16) : 0;
    const QByteArray nonce = input.mid(1, serialBytes);
    const QString encoded = QString::fromLatin1(input.mid(1 + serialBytes));
    QString out = QStringLiteral("stale");
    const auto error = QuickConnectPayload::decrypt(QByteArray(QuickConnectPayload::kDefaultKey),
                                                    nonce, encoded, &out);
    if (error != QuickConnectPayload::Error::None && !out.isEmpty()) {
        std::fprintf(stderr, "invariant broken: text left after a failed decryption\n");
        std::abort();
    }
    checkFields(out);
    checkFields(QString::fromUtf8(input));
    return 0;
}
