// Feeds arbitrary bytes to the reader of the keychain's account value, which
// another program with access to the keychain may have written.
// Invariants: what was read packs into a blob that reads back the same, and
// no more entries come out than the input could hold.

#include "gateway/MqttController.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray blob(reinterpret_cast<const char*>(data), qsizetype(size));
    const QMap<QString, QString> account = MqttController::unpackAccount(blob);
    // Each entry takes at least its two one-byte heads.
    if (qsizetype(account.size()) * 2 > blob.size() ||
        MqttController::unpackAccount(MqttController::packAccount(account)) != account) {
        std::fprintf(stderr, "invariant broken: account blob round trip\n");
        std::abort();
    }
    return 0;
}
