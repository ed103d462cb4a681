#include "transport/KxDirectValueCache.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectBytes.h"
#include "transport/KxDirectLog.h"
#include "transport/KxRegisterIds.h"

#include <cstring>
#include <utility>

using KxBytes::le32;

KxDirectValueCache::KxDirectValueCache(const KxDirectText& text, KxDirectQuirks& quirks, Link link)
    : mText(text), mQuirks(quirks), mLink(std::move(link))
{
}

bool KxDirectValueCache::answer(quint16 registerId) const
{
    KxDirectText::Variant value{};
    KxDirectText::VariantTypes type;
    // The current in 0.1 A sits three registers above the one in mA.
    const quint16 milliamps = quint16(registerId - 3);
    if (KxDirectQuirks::isMilliampsRegister(milliamps) && mText.getValue(milliamps, value, type)) {
        mQuirks.publishDeciAmps(milliamps, value.value);
        return true;
    }
    if (!mText.getValue(registerId, value, type))
        return false;
    quint8 bytes[16];
    mLink.publish(registerId, bytes, KxDirectText::toBytes(value, type, bytes));
    return true;
}

bool KxDirectValueCache::take(unsigned char command, quint16 reg, const quint8* data, int length)
{
    KxDirectText::Variant held{};
    KxDirectText::VariantTypes type;
    if (command == 'A') {
        quint8 bytes[16];
        if (mText.getValue(reg, held, type) && KxDirectText::toBytes(held, type, bytes) == length &&
            std::memcmp(bytes, data, size_t(length)) == 0) {
            logI(KxDirectLog::Module, "Ignoring async data equal to text frame.");
            return false;
        }
    }
    if (reg == KxReg::AuxInput && length > 0)
        mLink.setAuxInput(le32(data, length));
    else
        mLink.store(reg, data, length);
    // As a text block does: a page must never see the current in mA
    // before the one in 0.1 A that the device also carries.
    if (KxDirectQuirks::isMilliampsRegister(reg) && mText.getValue(reg, held, type))
        mQuirks.publishDeciAmps(reg, held.value);
    return true;
}
