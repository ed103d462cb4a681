#include "transport/KxDirectAnswerFlags.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectLog.h"
#include "transport/KxIf.h"

qint32 KxDirectAnswerFlags::result(const KxDirectHex::HexMessage& message)
{
    const quint16 reg = message.registerId;
    // Only a read's answer says the register is missing: a refused write
    // says nothing of what a read of it gives.
    if (message.command == '7' && (message.flags & 0x01))
        mUnknownReads.insert(reg);
    else if (message.command == '8' && message.flags == 0)
        mUnknownReads.remove(reg);
    if (message.flags & 0x01) {
        if (!mUnknownRegisters.contains(reg)) {
            mUnknownRegisters.insert(reg);
            qCInfo(lcKxSerial, "Device does not know register 0x%04X", reg);
        }
        return KxIf::Message::UnknownRegister;
    }
    if (message.flags & 0x04) {
        logW(KxDirectLog::Module, "param failure: %x", message.flags);
        return KxIf::Message::BadParameter;
    }
    if (message.flags & 0x02) {
        logW(KxDirectLog::Module, "readonly failure: %x", message.flags);
        return KxIf::Message::ReadOnly;
    }
    return KxIf::Message::Ok;
}
