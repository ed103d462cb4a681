// Feeds arbitrary payloads to every register translator: the first input byte
// picks a named translator or a generic type (with a scale), the rest is the
// payload. The decoder's values then go through the same translator's
// encoder, as a write of freshly read values does.

#include "registers/translate/KxregTranslators.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

struct Choice
{
    QString function;
    QString type;
    unsigned short scale;
};

const QList<Choice>& choices()
{
    static const QList<Choice> all = [] {
        QList<Choice> c;
        for (const QString& name : kxregTranslatorNames())
            c.append({name, QString(), 0});
        const char* types[] = {
            "un8",  "un16",  "un32",      "un64",       "sn8",    "sn16",     "sn32",
            "sn64", "float", "bytearray", "bytearray4", "string", "string32", "stringZeroEnded[80]",
            ""};
        for (const char* type : types) {
            for (unsigned short scale : {0, 10, 1000})
                c.append({QString(), QString::fromLatin1(type), scale});
        }
        return c;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFF)
        return 0;
    const Choice& c = choices().at(data[0] % choices().size());
    const KxregDecoder decoder = getTranslationFromKxreg(c.function, c.type, c.scale);
    const KxregEncoder encoder = getTranslationToKxreg(c.function, c.type, c.scale);

    // The payload is copied so that reading a byte past it is caught.
    const QByteArray payload(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QList<QVariant> values;
    if (decoder)
        values =
            decoder(reinterpret_cast<const uchar*>(payload.constData()), ushort(payload.size()));
    if (encoder) {
        encoder(values);
        encoder({});
        for (const QVariant& v : std::as_const(values))
            encoder({v});
    }
    return 0;
}
