#include "transport/KxDirectText.h"

#include "platform/logcore/KxLog.h"
#include "platform/logcore/LogSecret.h"
#include "transport/KxDirectLog.h"
#include "transport/KxRegisterIds.h"

#include <cstdlib>
#include <cstring>

namespace {

// Rows with a conversion rule of their own, by position in the table.
enum Row : int {
    RowAux = 0,
    RowAlarm = 5,
    RowDm = 12,
    RowFw = 14,
    RowFwe = 15,
    RowLoad = 44,
    RowRelay = 53,
    RowSerial = 54,
    RowT = 56,
    RowTtg = 57,
    RowV = 58,
    RowVersion = 61,
    RowVm = 62,
    RowVs = 64,
    RowModel = 66,
};

using T = KxDirectText;

} // namespace

// One row per label, in the order the lookup needs.
// clang-format off
const KxDirectText::TextItem KxDirectText::mTextItems[TextItemCount] = {
    {"", KxReg::AuxInput, 0, 1, 1, 0, T::Unsigned8},
    {"AC_OUT_I", 0x2201, 1, 1, 1, 0, T::Signed16},
    {"AC_OUT_P", 0x2204, 2, 1, 1, 0, T::Signed32},
    {"AC_OUT_S", 0x2205, 3, 1, 1, 0, T::Signed32},
    {"AC_OUT_V", 0x2200, 4, 1, 1, 0, T::Signed16},
    {"ALARM", 0x031D, 5, 0, 0, 0, T::Unsigned8},
    {"AR", 0x031E, 6, 1, 1, 0, T::Unsigned16},
    {"BLE", 0x0090, 7, 1, 1, 0, T::Unsigned8},
    {"CAP2", KxReg::Capabilities2, 8, 1, 1, 0, T::Unsigned32},
    {"CAP_BLE", 0x0150, 9, 1, 1, 0, T::Unsigned32},
    {"CE", 0xEEFF, 10, 100, 1, 50, T::Signed32},
    {"CS", 0x0201, 11, 1, 1, 0, T::Unsigned8},
    {"DM", 0x0383, 12, 1, 1, 0, T::Signed16},
    {"ERR", 0xEDDA, 13, 1, 1, 0, T::Unsigned8},
    {"FW", KxReg::AppVersion, 14, 1, 1, 0, T::Unsigned32},
    {"FWE", KxReg::AppVersion, 14, 1, 1, 0, T::Unsigned32},
    {"H1", 0x0300, 16, 100, 1, 0, T::Signed32},
    {"H10", 0x0309, 17, 1, 1, 0, T::Unsigned32},
    {"H11", 0x030A, 18, 1, 1, 0, T::Unsigned32},
    {"H12", 0x030B, 19, 1, 1, 0, T::Unsigned32},
    {"H13", 0x030C, 20, 1, 1, 0, T::Unsigned32},
    {"H14", 0x030D, 21, 1, 1, 0, T::Unsigned32},
    {"H15", 0x030E, 22, 10, 1, 0, T::Signed32},
    {"H16", 0x030F, 23, 10, 1, 0, T::Signed32},
    {"H17", 0x0310, 24, 1, 1, 0, T::Unsigned32},
    {"H18", 0x0311, 25, 1, 1, 0, T::Unsigned32},
    {"H19", 0xEDDC, 26, 1, 1, 0, T::Unsigned32},
    {"H2", 0x0301, 27, 100, 1, 0, T::Signed32},
    {"H20", 0xEDD3, 28, 1, 1, 0, T::Unsigned32},
    {"H21", 0xEDD2, 29, 1, 1, 0, T::Unsigned32},
    {"H22", 0xEDD1, 30, 1, 1, 0, T::Unsigned32},
    {"H23", 0xEDD0, 31, 1, 1, 0, T::Unsigned32},
    {"H3", 0x0302, 32, 100, 1, 0, T::Signed32},
    {"H4", 0x0303, 33, 1, 1, 0, T::Unsigned32},
    {"H5", 0x0304, 34, 1, 1, 0, T::Unsigned32},
    {"H6", 0x0305, 35, 100, 1, 0, T::Signed32},
    {"H7", 0x0306, 36, 10, 1, 0, T::Unsigned32},
    {"H8", 0x0307, 37, 10, 1, 0, T::Unsigned32},
    {"H9", 0x0308, 38, 1, 1, 0, T::Unsigned32},
    {"HSDS", 0xEC01, 39, 1, 1, 0, T::Unsigned16},
    {"I", 0xED8C, 40, 1, 1, 0, T::Signed32},
    {"I2", 0xED7C, 41, 1, 1, 0, T::Signed32},
    {"I3", 0xED6C, 42, 1, 1, 0, T::Signed32},
    {"IL", 0xEDAD, 43, 100, 1, 50, T::Unsigned16},
    {"LOAD", 0xEDA8, 44, 0, 0, 0, T::Unsigned8},
    {"MODE", 0x0200, 45, 1, 1, 0, T::Unsigned8},
    {"MON", 0xEEB8, 46, 1, 1, 0, T::Signed16},
    {"MPPT", 0x0000, 47, 1, 1, 0, T::Unsigned8},
    {"OPV", 0xEDB6, 48, 10, 1, 5, T::Unsigned16},
    {"OR", 0x0207, 49, 1, 1, 0, T::Unsigned32},
    {"P", 0xED8E, 50, 1, 1, 0, T::Signed16},
    {"PID", KxReg::ProductId, 51, 1, 1, 0, T::Unsigned16},
    {"PPV", 0xEDBC, 52, 1, 100, 0, T::Unsigned32},
    {"RELAY", 0x034E, 53, 0, 0, 0, T::Unsigned8},
    {"SER#", KxReg::SerialNumber, 54, 0, 0, 12, T::Text},
    {"SOC", 0x0FFF, 55, 1, 10, 0, T::Unsigned16},
    {"T", 0xEDEC, 56, 0, 0, 0, T::Unsigned16},
    {"TTG", 0x0FFE, 57, 0, 0, 0, T::Unsigned16},
    {"V", 0xED8D, 58, 10, 1, 5, T::Unsigned16},
    {"V2", 0xED7D, 59, 10, 1, 5, T::Unsigned16},
    {"V3", 0xED6D, 60, 10, 1, 5, T::Unsigned16},
    {"VER#", 0xEC02, 14, 0, 0, 0, T::Unsigned32},
    {"VM", 0x0382, 62, 10, 1, 5, T::Unsigned16},
    {"VPV", 0xEDBB, 63, 10, 1, 5, T::Unsigned16},
    {"VS", 0xED7D, 64, 10, 1, 5, T::Unsigned16},
    {"WARN", 0x031C, 65, 1, 1, 0, T::Unsigned16},
    {"ZCM", KxReg::Model, 66, 0, 0, 6, T::Text},
};
// clang-format on

KxDirectText::KxDirectText()
{
    // Product id, capabilities and off reasons are sent in hexadecimal.
    for (const char* label : {"PID", "CAP2", "CAP_BLE", "OR"})
        mSlots[mTextItems[findLabel(label)].slot].flags |= Hexadecimal;
    mSlots[RowSerial].value.text = mSerialText;
    mSlots[RowModel].value.text = mModelText;
}

qint32 KxDirectText::notAvailable(VariantTypes type)
{
    switch (type) {
    case Signed8:
        return 0x7F;
    case Unsigned8:
        return 0xFF;
    case Unsigned16:
        return 0xFFFF;
    case Signed16:
        return 0x7FFF;
    case Unsigned32:
        return qint32(0xFFFFFFFFu);
    case Signed32:
        return 0x7FFFFFFF;
    case Text:
        break;
    }
    return 0;
}

int KxDirectText::toBytes(const Variant& value, VariantTypes type, quint8* out)
{
    int length = 0;
    switch (type) {
    case Signed8:
    case Unsigned8:
        length = 1;
        break;
    case Unsigned16:
    case Signed16:
        length = 2;
        break;
    case Unsigned32:
    case Signed32:
        length = 4;
        break;
    case Text:
        length = int(std::strlen(value.text));
        std::memcpy(out, value.text, size_t(length));
        return length;
    }
    const quint32 v = quint32(value.value);
    for (int i = 0; i < length; ++i)
        out[i] = quint8(v >> (8 * i));
    return length;
}

int KxDirectText::findLabel(const char* label)
{
    int low = 0;
    int high = TextItemCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = std::strcmp(mTextItems[middle].label, label);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

int KxDirectText::findRegister(unsigned short registerId, int firstRow)
{
    for (int row = firstRow; row < TextItemCount; ++row)
        if (mTextItems[row].registerId == registerId)
            return row;
    return -1;
}

char* KxDirectText::textBuffer(int row)
{
    return row == RowSerial ? mSerialText : mModelText;
}

bool KxDirectText::frameValue(const char* label, Variant& value) const
{
    const int row = findLabel(label);
    if (row < 0)
        return false;
    const Slot& slot = mSlots[mTextItems[row].slot];
    if ((slot.flags & (Valid | Seen)) != (Valid | Seen))
        return false;
    value = slot.value;
    return true;
}

bool KxDirectText::frameValue(unsigned short registerId, Variant& value, VariantTypes& type) const
{
    if (KxDirectLog::debugEnabled())
        logI("KX.Text", "Searching for id %04X in text handler", registerId);
    const int row = findRegister(registerId, 1);
    if (row < 0)
        return false;
    const Slot& slot = mSlots[mTextItems[row].slot];
    if ((slot.flags & (Valid | Seen)) != (Valid | Seen))
        return false;
    value = slot.value;
    type = mTextItems[row].type;
    if (KxDirectLog::debugEnabled() && !kxlog::isSecretRegister(registerId))
        logI("KX.Text", "Found id %04X: %08X %d %d", registerId, quint32(value.value), type,
             slot.flags);
    return true;
}

bool KxDirectText::getValue(unsigned short registerId, Variant& value, VariantTypes& type) const
{
    if (KxDirectLog::debugEnabled())
        logI("KX.Text", "Searching for id %04X in text handler", registerId);
    const int row = findRegister(registerId, 0);
    if (row < 0)
        return false;
    const Slot& slot = mSlots[mTextItems[row].slot];
    if (!(slot.flags & Valid))
        return false;
    value = slot.value;
    type = mTextItems[row].type;
    if (KxDirectLog::debugEnabled() && !kxlog::isSecretRegister(registerId))
        logI("KX.Text", "Found id %04X: %08X %d", registerId, quint32(value.value), type);
    return true;
}

void KxDirectText::storeNumber(int row, qint32 number)
{
    Slot& slot = mSlots[mTextItems[row].slot];
    if (!(slot.flags & Valid) || slot.value.value != number) {
        slot.value.value = number;
        slot.flags |= Valid | Changed;
    }
}

void KxDirectText::markNotAvailable(int row, qint32 value)
{
    Slot& slot = mSlots[mTextItems[row].slot];
    slot.value.value = value;
    slot.flags |= Valid | Changed;
}

void KxDirectText::textRxEvent(const char* label, const char* value)
{
    const int row = findLabel(label);
    if (row < 0) {
        logW("KX.Text", "Tag not found: %s=%s", label, value);
        return;
    }
    const TextItem& item = mTextItems[row];
    Slot& slot = mSlots[item.slot];
    if (KxDirectLog::debugEnabled()) {
        if (kxlog::isSecretRegister(item.registerId))
            logI("KX.Text", "%s=%s", label, qPrintable(kxlog::secret(value).toString()));
        else
            logI("KX.Text", "%s=%s", label, value);
    }

    const bool missing = std::strcmp(value, "---") == 0;
    if (item.type == Text) {
        const char* text = missing ? "" : value;
        char* buffer = textBuffer(row);
        if (!(slot.flags & Valid) || std::strncmp(buffer, text, item.roundingOrSize - 1) != 0) {
            std::strncpy(buffer, text, item.roundingOrSize - 1);
            buffer[item.roundingOrSize - 1] = 0;
            slot.flags |= Valid | Changed;
        }
        slot.flags |= Seen;
        return;
    }

    qint32 number = 0;
    if (missing) {
        number = notAvailable(item.type);
    } else if (row == RowFw || row == RowFwe) {
        number = qint32(quint32(std::strtoull(value, nullptr, 16)));
    } else if (row == RowVersion) {
        char* end = nullptr;
        const quint32 major = quint32(std::strtoul(value, &end, 16));
        const quint32 minor = end && *end ? quint32(std::strtoul(end + 1, nullptr, 16)) : 0;
        number = qint32((major & 0xFF) * 256 + (minor & 0xFF));
    } else if (row == RowAlarm || row == RowRelay || row == RowLoad) {
        if (std::strcmp(value, "ON") == 0)
            number = 1;
        else if (std::strcmp(value, "OFF") == 0)
            number = 0;
        else
            number = notAvailable(item.type);
    } else if (row == RowTtg) {
        const long long minutes = std::strtoll(value, nullptr, 10);
        number = minutes > 0 ? qint32(quint16(minutes)) : notAvailable(item.type);
    } else if (row == RowT) {
        const qint64 celsius = qint32(std::strtoll(value, nullptr, 10));
        number = qint32(quint16(celsius * 100 + 27315));
    } else {
        const int base = (slot.flags & Hexadecimal) ? 16 : 10;
        // Wraps like the device's own 32-bit arithmetic, without overflow.
        const qint64 v = qint32(quint32(std::strtoull(value, nullptr, base)));
        const qint64 r = item.roundingOrSize;
        const qint64 scaled =
            (v >= 0 ? v + r : v - r) * qint64(item.multiplier) / qint64(item.divisor);
        number = qint32(quint32(quint64(scaled)));
    }
    storeNumber(row, number);
    slot.flags |= Seen;
}

void KxDirectText::setAuxInput(quint32 mode)
{
    Slot& aux = mSlots[RowAux];
    if ((aux.flags & Valid) && quint32(aux.value.value) == mode)
        return;
    if (aux.flags & Valid) {
        switch (aux.value.value) {
        case AuxStarter:
            markNotAvailable(RowVs, 0x7FFF);
            break;
        case AuxMidpoint:
            markNotAvailable(RowVm, 0xFFFF);
            markNotAvailable(RowDm, 0x7FFF);
            break;
        case AuxTemperature:
            markNotAvailable(RowT, 0xFFFF);
            break;
        default:
            break;
        }
    }
    aux.value.value = qint32(mode);
    aux.flags |= Valid | Changed | Known;
}

void KxDirectText::frameEndEvent(bool valid)
{
    if (!valid) {
        for (Slot& slot : mSlots)
            slot.flags &= quint8(~(Valid | Seen));
        frameReceived(false);
        return;
    }

    frameReceived(true);

    if (seen(RowV)) {
        const bool t = seen(RowT);
        const bool m = seen(RowVm);
        const bool s = seen(RowVs);
        if ((t && (m || s)) || (m && s)) {
            // Ambiguous: keep the mode the device had. One never learnt stays
            // unknown, rather than reporting the cache's zero (starter) as
            // the device's.
            Slot& aux = mSlots[RowAux];
            if ((aux.flags & Known) && !(aux.flags & Valid))
                aux.flags |= Valid | Changed;
        } else {
            setAuxInput(t ? AuxTemperature : m ? AuxMidpoint : s ? AuxStarter : AuxNone);
        }
    }

    for (int row = 0; row < TextItemCount; ++row) {
        const TextItem& item = mTextItems[row];
        // A shared slot is handled once, for its first row.
        if (item.slot != row)
            continue;
        Slot& slot = mSlots[row];
        slot.flags &= quint8(~Seen);
        if (item.registerId != 0 && (slot.flags & Changed) &&
            textItemUpdate(item.registerId, slot.value, item.type))
            slot.flags &= quint8(~Changed);
    }
}

void KxDirectText::invalidateTextValues()
{
    for (Slot& slot : mSlots)
        slot.flags &= quint8(~(Valid | Seen));
}

void KxDirectText::storeRegisterValue(unsigned short registerId, const quint8* data, int length)
{
    const int row = findRegister(registerId, 0);
    if (row < 0)
        return;
    const TextItem& item = mTextItems[row];
    Slot& slot = mSlots[item.slot];
    if (item.type == Text) {
        if (length < item.roundingOrSize) {
            char* buffer = textBuffer(row);
            std::memcpy(buffer, data, size_t(length));
            buffer[length] = 0;
            slot.flags |= Valid;
        } else {
            slot.flags &= quint8(~Valid);
        }
        return;
    }
    quint8 bytes[4] = {};
    Variant probe{};
    if (toBytes(probe, item.type, bytes) != length) {
        slot.flags &= quint8(~Valid);
        return;
    }
    quint32 v = 0;
    for (int i = 0; i < length; ++i)
        v |= quint32(data[i]) << (8 * i);
    // Signed types keep their sign as the text path stores them.
    if (item.type == Signed8)
        v = quint32(qint32(qint8(v)));
    else if (item.type == Signed16)
        v = quint32(qint32(qint16(v)));
    slot.value.value = qint32(v);
    slot.flags |= Valid | Known;
}
