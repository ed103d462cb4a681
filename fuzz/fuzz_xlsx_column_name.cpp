// Worksheet column letters for any column number: read back as base-26 with
// the digits A-Z they give the number again; 0 and below give no letters.
#include "fuzz/FuzzKit.h"
#include "tools/StreamSheet.h"

#include <QtCore/QString>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t column = 0;
    std::memcpy(&column, data, size < sizeof column ? size : sizeof column);
    const QString name = intToXlsxColumnName(column);
    if (column <= 0) {
        fuzzkit::check(name.isEmpty());
        return 0;
    }
    fuzzkit::check(!name.isEmpty() && name.size() <= 7);
    int64_t back = 0;
    for (const QChar c : name) {
        fuzzkit::check(c >= u'A' && c <= u'Z');
        back = back * 26 + (c.unicode() - u'A' + 1);
    }
    fuzzkit::check(back == column);
    return 0;
}
