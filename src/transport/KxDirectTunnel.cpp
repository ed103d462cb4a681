#include "transport/KxDirectTunnel.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectBytes.h"
#include "transport/KxDirectLog.h"

#include <utility>

KxDirectTunnel::KxDirectTunnel(Link link) : mLink(std::move(link)) {}

void KxDirectTunnel::respond(quint16 deviceId, quint8 type, quint16 code)
{
    if (type == Failed) {
        const quint8 error[4] = {Failed, 0x02, quint8(code), quint8(code >> 8)};
        mLink.publish(deviceId, error, 4);
        return;
    }
    const quint8 answer[2] = {type, 0x00};
    mLink.publish(deviceId, answer, 2);
}

bool KxDirectTunnel::request(const KxIf::Message& message)
{
    const quint16 device = message.deviceId;
    if (message.length < 2) {
        respond(device, Failed, BadRequest);
        return true;
    }
    const quint8 command = message.data[0];
    const int declared = message.data[1];
    const quint8* bytes = message.data + 2;
    const int present = message.length - 2;

    if (mDevice != device) {
        if (command != Open) {
            respond(device, Failed, BadRequest);
        } else if (isOpen()) {
            respond(device, Failed, Busy);
        } else {
            mDevice = device;
            mCount = 0;
            mFlushArmed = false;
            mLink.opened();
            mLink.active();
            respond(device, Opened);
        }
        return true;
    }

    switch (command) {
    case Open:
        respond(device, Failed, Busy);
        return true;
    case Data: {
        mLink.active();
        // The length byte may promise more than the payload holds.
        const int count = qMin(declared, present);
        if (count == 0)
            return true;
        return mLink.write(bytes, quint8(count));
    }
    case Close:
        close();
        return true;
    case SetRate:
        if (declared >= 4 && present >= 4) {
            const quint32 rate = KxBytes::le32(bytes, 4);
            if (!mLink.rateSupported(rate)) {
                respond(device, Failed, RateFailed);
            } else if (!mLink.setRate(rate)) {
                logE(KxDirectLog::Module,
                     "Baudrate %u could not be set although it should be supported", rate);
                respond(device, Failed, RateFailed);
            } else {
                respond(device, RateSet);
            }
            return true;
        }
        respond(device, Failed, BadRequest);
        return true;
    default:
        respond(device, Failed, BadRequest);
        return true;
    }
}

void KxDirectTunnel::receive(quint8 byte)
{
    mChunk[2 + mCount++] = byte;
    if (mCount == ChunkBytes || byte == '\n')
        flush();
}

void KxDirectTunnel::flush()
{
    mChunk[0] = Received;
    mChunk[1] = mCount;
    const int length = 2 + mCount;
    mCount = 0;
    mFlushArmed = false;
    mLink.publish(mDevice, mChunk, length);
}

void KxDirectTunnel::tick()
{
    if (mCount == 0)
        return;
    if (mFlushArmed)
        flush();
    else
        mFlushArmed = true;
}

void KxDirectTunnel::close()
{
    const quint16 device = mDevice;
    mDevice = NoDevice;
    respond(device, Closed);
    mLink.closed();
}

void KxDirectTunnel::reset()
{
    mDevice = NoDevice;
    mCount = 0;
    mFlushArmed = false;
}
