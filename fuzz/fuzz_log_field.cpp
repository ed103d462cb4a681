// A gateway log value as the converter reads it: the first byte picks one of
// the built-in attributes (an enumeration, a float, a text), the rest is the
// value's text. Whatever the text, the cell is a finite number, a text, or a
// read error (the converter throws its one exception kind): never NaN or an infinity, which no
// worksheet can hold.
#include "fuzz/FuzzKit.h"
#include "tools/Field.h"
#include "tools/PRAVIKSQLiteQueueToXLS.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"

#include <QtCore/QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Kept to the end of the process: destroyed after the application object at
// exit, its tables would be freed twice.
PRAVIKSQLiteQueueToXLS* gConverter = nullptr;
std::vector<const DataAttribute*> gAttributes;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzkit::app();
    gConverter = new PRAVIKSQLiteQueueToXLS();
    // A few of each kind: with and without enumeration texts, with a unit.
    int counts[3] = {0, 0, 0};
    for (const DataAttribute& attribute : gConverter->attributes()) {
        int& count = counts[attribute.dataType];
        if (count < 8) {
            gAttributes.push_back(&attribute);
            ++count;
        }
    }
    fuzzkit::check(counts[0] > 0 && counts[1] > 0 && counts[2] > 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Field field;
    field.attribute = gAttributes[data[0] % gAttributes.size()];
    field.valueText =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    field.rowId = 7;
    try {
        const QVariant value = field.getUserReadableValue();
        switch (field.attribute->dataType) {
        case DataAttribute::floating:
            fuzzkit::check(value.typeId() == QMetaType::Double && std::isfinite(value.toDouble()));
            break;
        case DataAttribute::enumeration:
        case DataAttribute::string:
            fuzzkit::check(value.typeId() == QMetaType::QString);
            break;
        }
        if (field.attribute->dataType == DataAttribute::string)
            fuzzkit::check(value.toString() == field.valueText);
    } catch (const PRAVIKSQLiteQueueToXLSExceptions::PRAVIKSQLiteQueueToXLSException& e) {
        // A text is never refused; a refusal names the row.
        fuzzkit::check(field.attribute->dataType != DataAttribute::string);
        fuzzkit::check(e.toString().contains(QStringLiteral("row ID 7")));
    }
    return 0;
}
