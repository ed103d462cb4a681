/*
 * Answers for the transport's own device without sending anything to the attached one. A get is
 * looked up in value() and published straight away, either with its bytes or with an
 * unknown-register result. A set is passed on for the line speed and refused for other registers,
 * so these methods hold no state.
 */
#include "transport/KxDirectInterfaceDevice.h"

#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <utility>

const quint8 KxDirectInterfaceDevice::ProductId[4] = {0x00, 0xFE, 0xFE, 0x00};

KxDirectInterfaceDevice::KxDirectInterfaceDevice(Link link) : mLink(std::move(link)) {}

// The bytes stay owned by the driver or static storage. For an unknown register, data and length
// are left untouched.
bool KxDirectInterfaceDevice::value(quint16 registerId, const quint8*& data, int& length) const
{
    static const quint8 one[4] = {1, 0, 0, 0};
    switch (registerId) {
    case KxReg::Description: {
        const char* name = nullptr;
        unsigned char nameLength = 0;
        mLink.description(name, nameLength);
        data = reinterpret_cast<const quint8*>(name);
        length = nameLength;
        return true;
    }
    case KxReg::Capabilities3:
        data = one;
        length = 4;
        return true;
    case KxReg::ProductId:
        data = ProductId;
        length = 4;
        return true;
    default:
        return false;
    }
}

void KxDirectInterfaceDevice::get(quint16 registerId) const
{
    const quint8* data = nullptr;
    int length = 0;
    if (value(registerId, data, length))
        mLink.publish(registerId, data, length, KxIf::Message::Ok);
    else
        mLink.publish(registerId, nullptr, 0, KxIf::Message::UnknownRegister);
}

bool KxDirectInterfaceDevice::set(quint16 registerId, const quint8* data, int length) const
{
    if (registerId == KxReg::LineSpeed)
        return mLink.setLineSpeed(data, length);
    // The refusal is itself the answer, so true is returned and the set is not kept waiting.
    mLink.publish(registerId, nullptr, 0, KxIf::Message::NotCarried);
    return true;
}
