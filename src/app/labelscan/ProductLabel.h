#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

// What a product label's code says about its product: serial number, the PIN
// that bonds it and, when printed, its product id and Bluetooth address. The
// code is outside input: a text that is not a complete, well-formed label
// gives nothing.
//
// The code holds fields "KEY:VALUE" separated by ';' or line breaks, in any
// order: SN (letters and digits), PIN (six digits), PID (hexadecimal, "0x"
// optional) and MAC (twelve hex digits, with or without ':' or '-').
struct ProductLabel
{
    static constexpr int kMaxTextLength = 512;

    QString serial;
    QString pin;
    int productId = 0; // 0: not on the label
    QString bleMac;    // "AA:BB:CC:DD:EE:FF", or empty when not on the label

    static std::optional<ProductLabel> parse(const QString& text);

    // The scan result the label view takes: serial, pin, productId (a number,
    // or an empty text when not on the label) and bleMac (never absent).
    QVariantMap toVariantMap() const;
};
