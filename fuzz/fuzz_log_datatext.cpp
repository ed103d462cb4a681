// A log record's data text ("c=1&V[258]=12.5&OF=text%20here") through the
// key parser, and each "c" value through the command parser: codes and
// instances come apart without a crash, an instance is ASCII digits only, and
// a command is 0-4 or a parse error.
#include "fuzz/FuzzKit.h"
#include "tools/PRAVIKSQLiteQueueToXLS.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"

#include <QtCore/QString>

#include <cstdint>

namespace {

// Kept to the end of the process: destroyed after the application object at
// exit, its tables would be freed twice.
PRAVIKSQLiteQueueToXLS* gConverter = nullptr;

bool asciiDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzkit::app();
    gConverter = new PRAVIKSQLiteQueueToXLS();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto pairs = PRAVIKSQLiteQueueToXLS::parseDataText(text);
    for (const auto& pair : pairs) {
        fuzzkit::check(asciiDigits(pair.instance));
        try {
            const int command = gConverter->parseRowCommand(pair.value);
            fuzzkit::check(command >= 0 && command <= 4);
        } catch (const PRAVIKSQLiteQueueToXLSExceptions::PRAVIKSQLiteQueueToXLSException&) {
        }
    }
    return 0;
}
