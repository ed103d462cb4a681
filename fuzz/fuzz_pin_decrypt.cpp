// Feeds arbitrary stored texts to both readers of settings-lock password rows
// (the product store file is outside input: anyone who can write it can put
// anything in the column).
// Invariants: a row an earlier release could have written reads back through
// the older reader; the current reader accepts nothing it did not write.

#include "security/LegacyPinCipher.h"
#include "security/PinCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const LegacyPinCipher legacy(0x0123456789abcdefULL);
    if (const auto plain = legacy.decrypt(raw)) {
        if (legacy.decrypt(legacy.encrypt(*plain, 0x5a)) != plain) {
            std::fprintf(stderr, "invariant broken: older row round trip\n");
            std::abort();
        }
    }
    (void)legacy.decrypt(QByteArray::fromBase64(raw));

    static const PinCipher current(QByteArray(PinCipher::kKeySize, '\x42'));
    if (current.decryptBytes(raw, "HQ1") ||
        current.decrypt(QString::fromLatin1(raw), QStringLiteral("HQ1"))) {
        std::fprintf(stderr, "invariant broken: forged row accepted\n");
        std::abort();
    }
    return 0;
}
