/*
 * Turns the text of a scanned code into a checked label, and a label into a map for the view.
 * Parsing splits the text into fields, holds each known key to its own form and gives up at the
 * first violation, so a caller gets a complete label or nothing. Only the compiled patterns are
 * kept between calls.
 */
#include "app/labelscan/ProductLabel.h"

#include <QtCore/QRegularExpression>

namespace {

// Separators are taken out before the check, so only the twelve digits count and not where the
// separators stood: "aa-bb-cc-dd-ee-ff" becomes "AABBCCDDEEFF" and then "AA:BB:CC:DD:EE:FF".
std::optional<QString> normalisedMac(const QString& value)
{
    QString hex = value;
    hex.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    static const QRegularExpression twelveHex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!twelveHex.match(hex).hasMatch())
        return std::nullopt;
    hex = hex.toUpper();
    QString out;
    for (int i = 0; i < 12; i += 2) {
        if (i)
            out += QLatin1Char(':');
        out += hex.mid(i, 2);
    }
    return out;
}

} // namespace

std::optional<ProductLabel> ProductLabel::parse(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxTextLength)
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[;\\r\\n]+"));
    static const QRegularExpression serialForm(QStringLiteral("^[A-Za-z0-9]{6,20}$"));
    static const QRegularExpression pinForm(QStringLiteral("^[0-9]{6}$"));
    static const QRegularExpression pidForm(QStringLiteral("^(0[xX])?[0-9A-Fa-f]{1,4}$"));

    ProductLabel label;
    bool haveSerial = false;
    bool havePin = false;
    bool havePid = false;
    bool haveMac = false;
    const QStringList fields = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& raw : fields) {
        const QString field = raw.trimmed();
        if (field.isEmpty())
            continue;
        // Only the first colon divides key from value, since a MAC value may hold colons of its
        // own. A field with no colon, or with nothing before it, spoils the whole label.
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return std::nullopt;
        const QString key = field.left(colon).trimmed().toUpper();
        const QString value = field.mid(colon + 1).trimmed();
        // A field given twice could mean two labels in one code: refuse.
        if (key == QLatin1String("SN")) {
            if (haveSerial || !serialForm.match(value).hasMatch())
                return std::nullopt;
            label.serial = value;
            haveSerial = true;
        } else if (key == QLatin1String("PIN")) {
            if (havePin || !pinForm.match(value).hasMatch())
                return std::nullopt;
            label.pin = value;
            havePin = true;
        } else if (key == QLatin1String("PID")) {
            if (havePid || !pidForm.match(value).hasMatch())
                return std::nullopt;
            QString digits = value;
            if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                digits = digits.mid(2);
            label.productId = digits.toInt(nullptr, 16);
            // Zero means "not on the label" in productId, so a printed "0x0" is refused rather
            // than passed off as absent; "0x1A2B" gives 6699.
            if (label.productId <= 0)
                return std::nullopt;
            havePid = true;
        } else if (key == QLatin1String("MAC")) {
            const auto mac = normalisedMac(value);
            if (haveMac || !mac)
                return std::nullopt;
            label.bleMac = *mac;
            haveMac = true;
        }
        // Other keys are left for later label versions.
    }
    if (!haveSerial || !havePin)
        return std::nullopt;
    return label;
}

QVariantMap ProductLabel::toVariantMap() const
{
    // Both arms of the productId choice are wrapped in QVariant because ?: needs one common type.
    return {
        {QStringLiteral("serial"), serial},
        {QStringLiteral("pin"), pin},
        {QStringLiteral("productId"), productId > 0 ? QVariant(productId) : QVariant(QString())},
        {QStringLiteral("bleMac"), bleMac}};
}
