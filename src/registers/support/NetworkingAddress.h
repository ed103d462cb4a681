#pragma once

#include <QtCore/QtGlobal>

namespace Networking {

// A device's 32-bit address on the smart network, shown to users as the
// device's serial-number text.
struct Address
{
    quint32 value = 0;

    // The 36 digits of the serial-number text: 0-9, then A-Z.
    static const char toChar[36];

    // Writes the 11-character serial-number text and a terminating zero into
    // `destination` (12 bytes), or `fallback` (at most 11 characters) for the
    // all-ones address.
    void toString(char* destination, const char* fallback) const;
};

} // namespace Networking
