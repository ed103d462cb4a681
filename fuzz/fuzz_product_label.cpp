// Feeds arbitrary bytes (UTF-8) as the code text of a product label. A label
// that parses must hold well-formed fields only, and its own canonical form
// must parse back to the same label. Aborts on the first broken invariant.

#include "app/labelscan/ProductLabel.h"
#include "fuzz/FuzzKit.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto label = ProductLabel::parse(text);
    if (!label)
        return 0;
    static const QRegularExpression serial(QStringLiteral("^[A-Za-z0-9]{6,20}$"));
    static const QRegularExpression pin(QStringLiteral("^[0-9]{6}$"));
    static const QRegularExpression mac(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    fuzzkit::check(serial.match(label->serial).hasMatch());
    fuzzkit::check(pin.match(label->pin).hasMatch());
    fuzzkit::check(label->productId >= 0 && label->productId <= 0xFFFF);
    fuzzkit::check(label->bleMac.isEmpty() || mac.match(label->bleMac).hasMatch());

    QString canonical = QStringLiteral("SN:%1;PIN:%2").arg(label->serial, label->pin);
    if (label->productId)
        canonical += QStringLiteral(";PID:%1").arg(label->productId, 0, 16);
    if (!label->bleMac.isEmpty())
        canonical += QStringLiteral(";MAC:") + label->bleMac;
    const auto again = ProductLabel::parse(canonical);
    fuzzkit::check(again.has_value());
    fuzzkit::check(again->serial == label->serial && again->pin == label->pin &&
                   again->productId == label->productId && again->bleMac == label->bleMac);
    return 0;
}
