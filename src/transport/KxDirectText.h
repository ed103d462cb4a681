#pragma once

#include "transport/KxDirectFrameHandler.h"

#include <QtCore/QtGlobal>

// The cache of every value that a device's text blocks carry, kept as
// register values: each known label maps to a register id, a type and a
// scaling, so the values answer register requests without line traffic.
// At every valid block end the values that changed are handed to
// textItemUpdate, and a battery monitor's auxiliary-input mode is inferred
// from the labels its block carried.
class KxDirectText : public virtual KxDirectFrameHandler
{
public:
    enum VariantTypes : quint8 {
        Signed8 = 0,
        Unsigned8 = 1,
        Unsigned16 = 2,
        Signed16 = 3,
        Unsigned32 = 4,
        Signed32 = 5,
        Text = 6,
    };

    // A cached value: a 32-bit register value, or for text rows a pointer to
    // the row's zero-terminated buffer.
    union Variant {
        qint32 value;
        const char* text;
    };

    struct TextItem
    {
        const char* label;
        quint16 registerId;
        quint8 slot;    // rows that share a slot share one value
        qint16 divisor; // 0: converted by a rule of its own
        qint16 multiplier;
        quint16 roundingOrSize; // rounding addend, or the text buffer's size
        VariantTypes type;
    };

    // Values of the auxiliary-input mode (register 0xEEF8).
    enum AuxInput : quint8 { AuxStarter = 0, AuxMidpoint = 1, AuxTemperature = 2, AuxNone = 3 };

    static constexpr int TextItemCount = 67;
    // Sorted by label in byte order; row 0 (no label) is the auxiliary-input
    // mode, which no line matches.
    static const TextItem mTextItems[TextItemCount];

    KxDirectText();

    // The value of a label, when valid and seen in the block being received.
    bool frameValue(const char* label, Variant& value) const;
    // The same by register (rows from the second on), with the type.
    bool frameValue(unsigned short registerId, Variant& value, VariantTypes& type) const;
    // The cached value of the first row of a register, valid whether or not
    // the current block carried it.
    bool getValue(unsigned short registerId, Variant& value, VariantTypes& type) const;

    // The value as it is reported on a register: little-endian, 1, 2 or 4
    // bytes, or the text without its terminator. Returns the byte count
    // written to out (room for 4 bytes or a row's text assumed).
    static int toBytes(const Variant& value, VariantTypes type, quint8* out);
    // The "not available" value of a numeric type.
    static qint32 notAvailable(VariantTypes type);

protected:
    void textRxEvent(const char* label, const char* value) override;
    void frameEndEvent(bool valid) override;

    // Every block end; valid when its checksum was right.
    virtual void frameReceived(bool valid) = 0;
    // A changed value with a non-zero register; false keeps it marked
    // changed so it is offered again after the next block.
    virtual bool textItemUpdate(unsigned short registerId, const Variant& value,
                                VariantTypes type) = 0;

    // Forgets every value (a disconnection).
    void invalidateTextValues();
    // A value the device reported by other means: the first row of the
    // register takes it when the length fits the type, and is marked invalid
    // otherwise. Not marked changed: the caller reports it itself.
    void storeRegisterValue(unsigned short registerId, const quint8* data, int length);
    // Switches the auxiliary-input mode; the values of a valid earlier mode
    // become "not available" (and are reported as such).
    void setAuxInput(quint32 mode);

private:
    // Known: the value came from the device once (a block or a reply); it
    // outlives the valid mark, which blocks and disconnections clear.
    enum Flag : quint8 {
        Valid = 0x01,
        Changed = 0x02,
        Hexadecimal = 0x04,
        Seen = 0x08,
        Known = 0x10
    };

    struct Slot
    {
        quint8 flags = 0;
        Variant value{};
    };

    static int findLabel(const char* label);
    static int findRegister(unsigned short registerId, int firstRow);
    char* textBuffer(int row);
    void storeNumber(int row, qint32 number);
    void markNotAvailable(int row, qint32 value);
    bool seen(int row) const { return mSlots[mTextItems[row].slot].flags & Seen; }

    Slot mSlots[TextItemCount];
    char mSerialText[12] = {};
    char mModelText[6] = {};
};
