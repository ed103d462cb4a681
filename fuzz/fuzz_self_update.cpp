// Feeds arbitrary byte counts to the progress of the program's own installer
// download: the update server's answer gives both, the total one it
// announced. No update feed is read on this platform, so these counts are
// all the program takes from that server. Each 16 bytes are one report
// (downloaded, then total, little-endian).
// Invariants: the share stays within 0 to 100, and is 0 whenever nothing
// was downloaded or no total is known.

#include "app/net/SelfUpdateChecker.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QtEndian>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 16 <= size; at += 16) {
        const auto downloaded = qFromLittleEndian<qint64>(data + at);
        const auto total = qFromLittleEndian<qint64>(data + at + 8);
        const int percent = SelfUpdateChecker::downloadPercent(downloaded, total);
        fuzzkit::check(percent >= 0 && percent <= 100, "a share of 0 to 100");
        if (downloaded <= 0 || total <= 0)
            fuzzkit::check(percent == 0, "nothing to show without both counts");
        if (downloaded >= total && total > 0)
            fuzzkit::check(percent == 100, "all announced bytes are the whole");
    }
    return 0;
}
