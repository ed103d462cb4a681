#include "firmware/updaters/XupTransfer.h"

#include <TcProductFamilies.h>

#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/XupLog.h"
#include "platform/logcore/KxLog.h"

#include <string>
#include <utility>

namespace R = UpdateRegister;

namespace {

constexpr quint16 EnableTimeout = 200;
constexpr quint16 BeginTimeout = 100;
constexpr quint16 DataTimeout = 100;
constexpr quint16 SlowDataTimeout = 600;
constexpr quint16 EndTimeout = 600;
constexpr int MaxResends = 2;

// Acknowledgement codes.
constexpr quint8 AckAccepted = 0x00;
constexpr quint8 AckDataAccepted = 0x02;
constexpr quint8 AckDelayed = 0x40;
constexpr quint8 AckBusyElsewhere = 0x82;
constexpr quint8 AckResend = 0xC3;

// A smart-meter link, which like the cellular gateways takes long to
// acknowledge a data packet.
constexpr quint16 SlowMeterLink = 0xC02F;

bool slowDataProduct(quint16 productId)
{
    return TcProductFamilies::isStrevin(productId) || productId == SlowMeterLink;
}

const char* stepName(quint16 reg)
{
    switch (reg) {
    case R::UpdateEnable:
        return "KX_REG_UPDATE_ENABLE";
    case R::UpdateBegin:
        return "KX_REG_UPDATE_BEGIN";
    case R::UpdateData:
        return "KX_REG_UPDATE_DATA";
    case R::UpdateEnd:
        return "KX_REG_UPDATE_END";
    default:
        return nullptr;
    }
}

} // namespace

XupTransfer::XupTransfer(XupInstances& instances, Link link)
    : mInstances(instances), mLink(std::move(link))
{
}

void XupTransfer::begin(const XupFile& file, std::vector<quint32> baudRates, quint16 maxBlockSize)
{
    mFile = &file;
    mBaudRates = std::move(baudRates);
    mRequestedBaud = 0;
    mMaxBlockSize = maxBlockSize;
    mPackets.clear();
}

quint16 XupTransfer::dataTimeout() const
{
    return mFile && slowDataProduct(mFile->getProductId()) ? SlowDataTimeout : DataTimeout;
}

bool XupTransfer::next()
{
    if (!mInstances.seek(XupInstances::UpdateRequired))
        return false;
    XupInstances::Instance& x = *mInstances.current();
    logI(XupdaterModule, "Start updating instance %d", int(x.number));
    ++x.startCount;
    mPackets.reset(x.number);
    mLink.set(R::UpdateEnable, &x.number, 1, EnableTimeout, false, false);
    return true;
}

void XupTransfer::sendData()
{
    XupInstances::Instance* x = mInstances.current();
    if (!x)
        return;
    XupFile::Block block;
    if (!x->blocks.empty()) {
        block = std::move(x->blocks.front());
        x->blocks.pop_front();
    }
    const std::vector<quint8>& packet = mPackets.next(block);
    x->resendCount = 1;
    mLink.set(R::UpdateData, packet.data(), quint16(packet.size()), dataTimeout(), false, true);
}

void XupTransfer::sendEnd(XupInstances::Instance& instance)
{
    mLink.set(R::UpdateEnd, &instance.number, 1, EndTimeout, false, false);
}

void XupTransfer::rateRefused()
{
    if (!mBaudRates.empty())
        mBaudRates.pop_back();
    if (mBaudRates.empty()) {
        sendData();
    } else {
        mRequestedBaud = mBaudRates.back();
        mLink.changeBaudRate(mRequestedBaud);
    }
}

void XupTransfer::rateRestored()
{
    if (XupInstances::Instance* x = mInstances.current())
        sendEnd(*x);
}

Xup::Result XupTransfer::acknowledged(const quint8* ack, bool err)
{
    const quint16 reg = quint16(ack[0] | ack[1] << 8);
    const quint8 instanceByte = ack[2];
    const quint8 payloadInstance = instanceByte & 0x7F;
    const int seq = instanceByte >> 7;
    const quint8 code = ack[3];
    const quint16 ackValue = quint16(instanceByte | code << 8);
    XupInstances::Instance* x = mInstances.current();
    if (!x)
        return {Xup::UnexpectedAck, "kxreg: " + Xup::hex16(reg)};
    const quint8 instance = x->number;
    if (err)
        return {Xup::AckError, "kxreg: " + Xup::hex16(reg) + ", instance: " +
                                   Xup::to_string(instance) + ", ack: " + Xup::hex16(ackValue)};
    if (code == AckResend) {
        if (reg == R::UpdateData && x->resendCount <= MaxResends) {
            ++x->resendCount;
            logI(XupdaterModule, "KX_REG_UPDATE_DATA(ack: %d, ins: %d, seq: %d) -> Resend",
                 int(code), int(payloadInstance), seq);
            mLink.set(R::UpdateData, mPackets.last().data(), quint16(mPackets.last().size()),
                      dataTimeout(), false, true);
            return {};
        }
        return {Xup::AckInvalidInstance,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(payloadInstance)};
    }
    const char* name = stepName(reg);
    if (!name)
        return {Xup::UnexpectedAck,
                "instance: " + Xup::to_string(instance) + ", kxreg: " + Xup::hex16(reg)};
    logI(XupdaterModule, "%s(ack: %d, ins: %d, seq: %d)", name, int(code), int(payloadInstance),
         seq);
    if (reg != R::UpdateData && payloadInstance != instance)
        return {Xup::InvalidAckInstance, "kxreg: " + Xup::hex16(reg) +
                                             ", instance: " + Xup::to_string(payloadInstance) +
                                             ", expected: " + Xup::to_string(instance)};
    const std::string busyText =
        "instance: " + Xup::to_string(instance) + ", ack: " + Xup::hex16(ackValue);
    const std::string errorText = "kxreg: " + Xup::hex16(reg) +
                                  ", instance: " + Xup::to_string(payloadInstance) +
                                  ", error: " + Xup::hex8(code);
    switch (reg) {
    case R::UpdateEnable:
        if (code != AckAccepted)
            return {Xup::AckErrorGeneric, errorText};
        mLink.set(R::UpdateBegin, &x->number, 1, BeginTimeout, true, true);
        return {};
    case R::UpdateBegin: {
        if (code == AckBusyElsewhere)
            return {Xup::UpdateElsewhere, busyText};
        if (code != AckAccepted)
            return {Xup::BeginFailed, busyText};
        const std::vector<XupFile::Block> blocks = mFile->getFwBlocks(instance, mMaxBlockSize);
        x->blocks.assign(blocks.begin(), blocks.end());
        x->totalBlocks = unsigned(blocks.size());
        if (x->totalBlocks <= 2)
            mBaudRates.clear();
        if (mBaudRates.empty()) {
            sendData();
        } else {
            mRequestedBaud = mBaudRates.back();
            mLink.changeBaudRate(mRequestedBaud);
        }
        return {};
    }
    case R::UpdateData:
        return dataAck(instanceByte, code, ackValue);
    case R::UpdateEnd:
        if (code == AckBusyElsewhere)
            return {Xup::UpdateElsewhere, busyText};
        if (code != AckAccepted)
            return {Xup::AckErrorGeneric, errorText};
        x->stage = XupInstances::Updated;
        if (!next())
            mLink.done();
        return {};
    default:
        return {};
    }
}

Xup::Result XupTransfer::dataAck(quint8 instanceByte, quint8 code, quint16 ackValue)
{
    XupInstances::Instance* x = mInstances.current();
    const quint8 payloadInstance = instanceByte & 0x7F;
    if (code == AckAccepted || code == AckDataAccepted) {
        if (mPackets.settled()) {
            // Nothing was sent that this could acknowledge.
            logW(XupdaterModule,
                 "Update Data Ack without a pending packet (instance = %d), ignore...",
                 int(payloadInstance));
            return {};
        }
        const quint8 oldest = mPackets.oldest();
        if ((oldest & 0x7F) != payloadInstance)
            return {Xup::InvalidDataInstance, "instance: " + Xup::to_string(payloadInstance) +
                                                  ", expected: " + Xup::to_string(oldest & 0x7F)};
        if ((oldest & 0x80) != (instanceByte & 0x80)) {
            logW(XupdaterModule,
                 "Received Update Data Ack with unexpected seq# (instance = %d, seq = %d, "
                 "expected = %d), ignore...",
                 int(payloadInstance), instanceByte >> 7, oldest >> 7);
            return {};
        }
        mPackets.acknowledged();
        logI(XupdaterModule, "    inst: %d, seq: %d", int(payloadInstance), instanceByte >> 7);
    }
    const std::string text =
        "instance: " + Xup::to_string(x->number) + ", ack: " + Xup::hex16(ackValue);
    if (x->blocks.empty() && mPackets.settled()) {
        if (code != AckAccepted)
            return {Xup::InvalidFinalDataAck, text};
        if (mBaudRates.empty()) {
            sendEnd(*x);
        } else {
            mRequestedBaud = 0;
            mLink.changeBaudRate(0);
        }
        mLink.progress(100);
        return {};
    }
    if (code != AckDelayed && code != AckDataAccepted)
        return {Xup::InvalidDataAck, text};
    sendData();
    const float total = float(x->totalBlocks);
    mLink.progress(total == 0 ? 0.f : (total - float(x->blocks.size())) * 100.f / total);
    return {};
}
