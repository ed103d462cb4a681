#include "firmware/updaters/Xupdater.h"

#include <TcProductFamilies.h>

#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/XupLog.h"
#include "platform/logcore/KxLog.h"

#include <algorithm>
#include <array>

namespace R = UpdateRegister;

namespace {

constexpr quint16 GetTimeout = 100;
constexpr quint16 BaudRestoreTicks = 20;

// A reply payload as the four-byte value it stands for; only payloads of 1
// to 4 bytes are taken, the bytes beyond a shorter one are zero.
std::array<quint8, 4> word(const quint8* data, quint16 len)
{
    std::array<quint8, 4> out{};
    if (data && len >= 1 && len <= 4)
        std::copy(data, data + len, out.begin());
    return out;
}

} // namespace

Xupdater::Xupdater(CbHandler& handler)
    : mHandler(handler),
      mProgress(mInstances,
                [this](UpdateState state, float total, float instanceProgress, quint8 instance) {
                    mHandler.xupdaterProgress(state, total, instanceProgress, instance);
                }),
      mChecks(mInstances,
              {[this](quint16 reg) { requestKxregGet(reg); },
               [this](UpdateState state) { setState(state); },
               [this](const std::string& text) { mHandler.xupdaterEcho(Info, text); },
               [this](quint16 productId) { return mHandler.xupdaterGetProductName(productId); },
               [this] {
                   return startInstanceUpdate();
               }}),
      mTransfer(mInstances, {[this](quint16 reg, const quint8* data, quint16 len, quint16 timeout,
                                    bool rearmOnReply, bool rearmOnRepeat) {
                                 requestKxregSet(reg, data, len, timeout, rearmOnReply,
                                                 rearmOnRepeat);
                             },
                             [this](quint32 baud) { mHandler.xupdaterChangeBaudRate(baud); },
                             [this](float percent) { updateProgress(percent); },
                             [this] {
                                 transferDone();
                             }})
{
}

Xup::Result Xupdater::start(XupFile& file, quint32 baudRate, quint16 maxBlockSize, bool forced)
{
    if (mState != NotUpdating)
        return {Xup::InvalidUpdaterState, std::string("state: ") + stateText(mState)};
    Xup::Result result = file.verify();
    if (!result.ok())
        return result;
    const XupVersion own = XupVersion::parseVersion(OwnVersion);
    const XupVersion minimum = XupVersion::parseVersion(file.getMinUpdVersion());
    if (minimum.value > own.value)
        return {Xup::UpdaterTooOld,
                "version: " + own.strExtended() + ", expected: >= " + minimum.strExtended()};
    mFile = &file;
    std::vector<quint32> baudRates;
    if (baudRate != 0) {
        const std::vector<quint32> listed = file.getKxDirectBaudRates();
        if (listed.empty())
            return {Xup::NoBaudRates, "fail to set rate " + Xup::to_string(baudRate)};
        if (std::find(listed.begin(), listed.end(), baudRate) == listed.end())
            return {Xup::BaudRateFailed, "rate " + Xup::to_string(baudRate) + " not supported"};
        for (const quint32 rate : listed)
            if (rate <= baudRate)
                baudRates.push_back(rate);
        std::sort(baudRates.begin(), baudRates.end());
    }
    mWatch.disarm();
    mConfirmedBaud = 0;
    mDeferredTicks = 0;
    mInstances.clear();
    mProgress.reset();
    mChecks.begin(file, forced);
    mTransfer.begin(file, std::move(baudRates), maxBlockSize);
    setState(LocatingProduct);
    requestKxregGet(R::ProductId);
    return {};
}

void Xupdater::requestKxregSet(quint16 reg, const quint8* data, quint16 len, quint16 timeoutTicks,
                               bool rearmOnReply, bool rearmOnRepeat)
{
    mWatch.watch(reg, timeoutTicks, rearmOnReply, rearmOnRepeat);
    mHandler.xupdaterSetKxreg(reg, data, len);
}

void Xupdater::requestKxregGet(quint16 reg)
{
    mWatch.watch(reg, GetTimeout, true, true);
    mHandler.xupdaterGetKxreg(reg);
}

void Xupdater::tick()
{
    if (mWatch.tick())
        handleResult({Xup::AckTimeout, "kxreg: " + Xup::hex16(mWatch.reg())});
    if (mDeferredTicks > 0 && --mDeferredTicks == 0)
        handleResult(mDeferredResult);
}

void Xupdater::notifyEvt(quint16 reg, const quint8* data, quint16 len, KxregErr err)
{
    if (mWatch.reg() == 0)
        return;
    if (reg == R::Ack) {
        const auto ack = word(data, len);
        quint16 acked = quint16(ack[0] | ack[1] << 8);
        // This gateway acknowledges on the acknowledgement register itself.
        if (mFile && mFile->getProductId() == TcProductFamilies::kStrevinC021 && acked == R::Ack &&
            mWatch.reg() != R::Ack)
            acked = mWatch.reg();
        if (acked != mWatch.reg())
            return;
        std::array<quint8, 4> fixed = ack;
        fixed[0] = quint8(acked);
        fixed[1] = quint8(acked >> 8);
        handleResult(kxregReply(reg, fixed.data(), 4, err));
        return;
    }
    if (reg != mWatch.reg())
        return;
    handleResult(kxregReply(reg, data, len, err));
}

Xup::Result Xupdater::kxregReply(quint16 reg, const quint8* data, quint16 len, KxregErr err)
{
    const auto payload = word(data, len);
    const quint16 answered = reg == R::Ack ? quint16(payload[0] | payload[1] << 8) : reg;
    mWatch.replied(answered);
    if (reg == R::Ack)
        return mTransfer.acknowledged(payload.data(), err);
    if (reg == R::ProductId)
        return mChecks.productId(payload.data(), err);
    if (reg == R::AppVersionMin)
        return mChecks.minVersion(payload.data(), err);
    if (reg >= R::AppVersionInstance0 && reg < R::AppVersionInstance0 + R::InstanceCount)
        return mState == LookingForInstances ? mChecks.checkFw(reg, payload.data(), err)
                                             : mChecks.verifyFw(reg, payload.data(), err);
    if (reg >= R::UdfVersionInstance0 && reg < R::UdfVersionInstance0 + R::InstanceCount)
        return mState == LookingForInstances ? mChecks.checkUdf(reg, payload.data(), err)
                                             : mChecks.verifyUdf(reg, payload.data(), err);
    return {Xup::UnexpectedAck, "kxreg: " + Xup::hex16(reg)};
}

Xup::Result Xupdater::startInstanceUpdate()
{
    mInstances.rewind();
    if (mTransfer.next()) {
        setState(UpdatingInstances);
        mProgress.countInstances();
        return {};
    }
    if (const XupInstances::Instance* x = mInstances.first(XupInstances::Unchecked))
        return {Xup::InstanceUnreachable, "instance: " + Xup::to_string(x->number)};
    if (mInstances.first(XupInstances::Updated))
        startVerify();
    else
        setState(UpdateNotNeeded);
    return {};
}

void Xupdater::transferDone()
{
    mInstances.rewind();
    setState(LookingForInstances);
    if (!mChecks.nextCheck())
        startVerify();
}

void Xupdater::startVerify()
{
    setState(VerifyingVersion);
    mInstances.rewind();
    mChecks.nextVerify();
}

void Xupdater::baudRateReply(bool confirmed, quint32 baud)
{
    if (confirmed) {
        mConfirmedBaud = baud;
        if (mTransfer.raisingRate())
            mTransfer.rateConfirmed();
        else if (mDeferredTicks != 0)
            handleResult(mDeferredResult);
        else
            mTransfer.rateRestored();
        return;
    }
    if (mTransfer.raisingRate()) {
        mTransfer.rateRefused();
        return;
    }
    if (mDeferredTicks != 0)
        handleResult(mDeferredResult);
}

void Xupdater::handleResult(const Xup::Result& result)
{
    if (result.ok())
        return;
    if (mState != UpdateFailed) {
        setState(UpdateFailed);
        mWatch.disarm();
        if (mConfirmedBaud != 0) {
            // The line goes back to the first rate before the failure is
            // told, so that whoever comes next reaches the device.
            mTransfer.abandonRate();
            mDeferredResult = result;
            mDeferredTicks = BaudRestoreTicks;
            mHandler.xupdaterChangeBaudRate(0);
            return;
        }
    }
    mState = NotUpdating;
    mDeferredTicks = 0;
    mHandler.xupdaterEnded(result);
}

void Xupdater::setState(UpdateState state)
{
    if (state == mState)
        return;
    logI(XupdaterModule, "setState(%s -> %s)", stateText(mState), stateText(state));
    mState = state;
    updateProgress(-1);
    if (state == UpdateNotNeeded || state == UpdateSuccessful) {
        mState = NotUpdating;
        mWatch.disarm();
        mHandler.xupdaterEnded({});
    }
}
