#pragma once

#include "transport/KxDirectQuirks.h"
#include "transport/KxDirectText.h"

#include <QtCore/QtGlobal>

#include <functional>

// What the stack holds of the device's values: every value of its text
// blocks and each hex value it took in. A read of one of them is answered
// from here without line traffic; a hex value the device sends on its own
// that only repeats its latest text block is not news.
class KxDirectValueCache
{
public:
    // What the cache asks of the stack that owns it.
    struct Link
    {
        // Publishes a register of the device.
        std::function<void(quint16 registerId, const quint8* data, int length)> publish;
        // Takes a hex value into the text values.
        std::function<void(quint16 registerId, const quint8* data, int length)> store;
        std::function<void(quint32 mode)> setAuxInput;
    };

    KxDirectValueCache(const KxDirectText& text, KxDirectQuirks& quirks, Link link);

    // Publishes the held value of a register; false when none is held.
    bool answer(quint16 registerId) const;
    // A value the device sent under its own register (its payload as the
    // quirks left it) by `command`; false when it is an asynchronous copy of
    // the text block's value, which is not published.
    bool take(unsigned char command, quint16 registerId, const quint8* data, int length);

private:
    const KxDirectText& mText;
    KxDirectQuirks& mQuirks;
    Link mLink;
};
