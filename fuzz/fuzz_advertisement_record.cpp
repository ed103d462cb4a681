// An advertisement record as a peer, or anyone spoofing its address, may
// send it: the first 16 bytes are the key the program holds, the rest the
// record. Decoding must end on every input, read nothing beyond the record,
// publish only 1-, 2- or 4-byte values, and ignore what lies beyond the
// type's maximum length.
#include "ble/AdvertisementRecord.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameValues(const AdvertisementRecord::Values& a, const AdvertisementRecord::Values& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].registerId != b[i].registerId || a[i].data() != b[i].data())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Rec = AdvertisementRecord;
    if (size < 16)
        return 0;
    Rec::Key key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = data[i];
    const quint8* record = data + 16;
    const int length = int(size - 16);

    const Rec::Decoded decoded = Rec::decode(record, length, &key);
    check(decoded.type == Rec::typeNumber(record, length));
    const int max = Rec::maxLength(decoded.type);
    check(max >= 0 && max <= Rec::MaxLength);
    if (decoded.status != Rec::Status::Decoded) {
        check(decoded.values.isEmpty());
        return 0;
    }
    check(max > 0 && Rec::typeName(decoded.type));
    check(decoded.values.size() <= 16);
    for (const Rec::Value& v : decoded.values)
        check(v.size == 1 || v.size == 2 || v.size == 4);

    // What lies beyond the maximum length changes nothing.
    if (length > max) {
        const Rec::Decoded cut = Rec::decode(record, max, &key);
        check(cut.status == Rec::Status::Decoded && sameValues(cut.values, decoded.values));
    }
    // Extended types are not encrypted: the key plays no part.
    if (!Rec::isEncrypted(decoded.type)) {
        const Rec::Decoded keyless = Rec::decode(record, length, nullptr);
        check(keyless.status == Rec::Status::Decoded && sameValues(keyless.values, decoded.values));
    }
    return 0;
}
