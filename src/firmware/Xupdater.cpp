#include "firmware/Xupdater.h"

#include "firmware/UpdateRegisters.h"
#include "platform/logcore/KxLog.h"
#include "settings/AppVersion.h"

#include <algorithm>
#include <array>
#include <map>

namespace R = UpdateRegister;

namespace {

constexpr const char* XupdaterModule = "xupdater";
constexpr quint32 NoVersion = 0xFFFFFF;
constexpr quint8 NoInstanceNumber = 255;
constexpr quint16 GetTimeout = 100;
constexpr quint16 EnableTimeout = 200;
constexpr quint16 BeginTimeout = 100;
constexpr quint16 DataTimeout = 100;
constexpr quint16 SlowDataTimeout = 600;
constexpr quint16 EndTimeout = 600;
constexpr quint16 BaudRestoreTicks = 20;
constexpr int MaxResends = 2;

// Acknowledgement codes.
constexpr quint8 AckAccepted = 0x00;
constexpr quint8 AckDataAccepted = 0x02;
constexpr quint8 AckDelayed = 0x40;
constexpr quint8 AckBusyElsewhere = 0x82;
constexpr quint8 AckResend = 0xC3;

// Products whose data packets take long to be acknowledged: cellular
// gateways and a smart-meter link.
bool slowDataProduct(quint16 productId)
{
    return productId == 0xC021 || productId == 0xC022 || productId == 0xC02C || productId == 0xC02F;
}

// A reply payload as the four-byte value it stands for; only payloads of 1
// to 4 bytes are taken, the bytes beyond a shorter one are zero.
std::array<quint8, 4> word(const quint8* data, quint16 len)
{
    std::array<quint8, 4> out{};
    if (data && len >= 1 && len <= 4)
        std::copy(data, data + len, out.begin());
    return out;
}

quint32 version24(const quint8* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16;
}

// A version without a major byte is an older two-field number; compared
// and shown as the release it is.
quint32 widen(quint32 v)
{
    return (v >> 16) == 0 ? ((v * 256 + 0xFF) & 0xFFFFFF) : v;
}

std::string versionText(quint32 v)
{
    return XupVersion{v}.strExtended();
}

const std::map<quint8, float>& stateProgress()
{
    static const std::map<quint8, float> map = {{0, 0},  {1, 1},  {2, 2},   {3, 5},
                                                {4, 93}, {5, 95}, {6, 100}, {7, 100}};
    return map;
}

} // namespace

Xupdater::Xupdater(CbHandler& handler) : mHandler(handler) {}

const char* Xupdater::stateText(quint8 state)
{
    switch (state) {
    case NotUpdating:
        return "Not updating";
    case LocatingProduct:
        return "Locating product";
    case GettingVersionInfo:
        return "Getting product version info";
    case LookingForInstances:
        return "Looking for instance(s) to update";
    case UpdatingInstances:
        return "Updating instance(s)";
    case VerifyingVersion:
        return "Verify new version";
    case UpdateNotNeeded:
        return "Update not needed: Contains already latest version(s)";
    case UpdateSuccessful:
        return "Update successful";
    case UpdateFailed:
        return "Update failed";
    case Invalid:
        return "Invalid";
    default:
        return "Unknown";
    }
}

Xupdater::Xinstance* Xupdater::current()
{
    return mCur < mInstances.size() ? &mInstances[mCur] : nullptr;
}

quint8 Xupdater::currentInstance() const
{
    return mCur < mInstances.size() ? mInstances[mCur].instance : NoInstanceNumber;
}

int Xupdater::currentStartCount() const
{
    return mCur < mInstances.size() ? mInstances[mCur].startCount : 0;
}

std::string Xupdater::curText() const
{
    return Xup::to_string(currentInstance());
}

quint16 Xupdater::dataTimeout() const
{
    return mFile && slowDataProduct(mFile->getProductId()) ? SlowDataTimeout : DataTimeout;
}

void Xupdater::echo(const std::string& text)
{
    mHandler.xupdaterEcho(Info, text);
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
    mBaudRates.clear();
    if (baudRate != 0) {
        const std::vector<quint32> listed = file.getKxDirectBaudRates();
        if (listed.empty())
            return {Xup::NoBaudRates, "fail to set rate " + Xup::to_string(baudRate)};
        if (std::find(listed.begin(), listed.end(), baudRate) == listed.end())
            return {Xup::BaudRateFailed, "rate " + Xup::to_string(baudRate) + " not supported"};
        for (const quint32 rate : listed)
            if (rate <= baudRate)
                mBaudRates.push_back(rate);
        std::sort(mBaudRates.begin(), mBaudRates.end());
    }
    mWatch.disarm();
    mConfirmedBaud = 0;
    mRequestedBaud = 0;
    mDeferredTicks = 0;
    mPackets.clear();
    mInstances.clear();
    mCur = 0;
    mLastReport = 0xFFFF;
    mForced = forced;
    mMaxBlockSize = maxBlockSize;
    mInstancesToUpdate = 0;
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
        if (mFile && mFile->getProductId() == 0xC021 && acked == R::Ack && mWatch.reg() != R::Ack)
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
        return instanceUpdate(payload.data(), err);
    if (reg == R::ProductId)
        return productIdCheck(payload.data(), err);
    if (reg == R::AppVersionMin)
        return minVersionCheck(payload.data(), err);
    if (reg >= R::AppVersionInstance0 && reg < R::AppVersionInstance0 + R::InstanceCount)
        return mState == LookingForInstances ? instanceCheckFw(reg, payload.data(), err)
                                             : verifyFw(reg, payload.data(), err);
    if (reg >= R::UdfVersionInstance0 && reg < R::UdfVersionInstance0 + R::InstanceCount)
        return mState == LookingForInstances ? instanceCheckUdf(reg, payload.data(), err)
                                             : verifyUdf(reg, payload.data(), err);
    return {Xup::UnexpectedAck, "kxreg: " + Xup::hex16(reg)};
}

Xup::Result Xupdater::productIdCheck(const quint8* payload, KxregErr err)
{
    if (err)
        return {Xup::AckError, "kxreg: " + Xup::hex16(R::ProductId)};
    const quint16 id = quint16(payload[1] | payload[2] << 8);
    echo("Found " + mHandler.xupdaterGetProductName(id) + " (" + Xup::hex16(id) + ")");
    const quint16 expected = mFile->getProductId();
    if (id != expected)
        return {Xup::WrongProduct,
                "product id: " + Xup::hex16(id) + ", expected: " + Xup::hex16(expected)};
    mInstances.clear();
    for (const quint8 n : mFile->getInstances()) {
        if (n >= R::InstanceCount)
            return {Xup::InvalidInstanceAttribute, "instance: " + Xup::to_string(n) +
                                                       ", expected: < " +
                                                       Xup::to_string(R::InstanceCount)};
        const bool known = std::any_of(mInstances.begin(), mInstances.end(),
                                       [n](const Xinstance& x) { return x.instance == n; });
        if (known)
            return {Xup::InstanceDefinedTwice, "instance: " + Xup::to_string(n)};
        Xinstance instance;
        instance.instance = n;
        instance.maxBlockSize = mMaxBlockSize;
        mInstances.push_back(std::move(instance));
    }
    logI(XupdaterModule, "Check instance version(s) of product 0x%04X", unsigned(id));
    setState(GettingVersionInfo);
    requestKxregGet(R::AppVersionMin);
    return {};
}

Xup::Result Xupdater::minVersionCheck(const quint8* payload, KxregErr err)
{
    if (!err) {
        if (payload[0] != 0)
            return {Xup::InvalidMinVersionInstance,
                    "identifier: " + Xup::to_string(payload[0]) + ", expected: 0"};
        const quint32 minimum = version24(payload + 1);
        const quint32 fileVersion = mFile->getFwVersion().value;
        if (minimum != NoVersion &&
            kx::AppVersion(minimum).isNewerThan(kx::AppVersion(fileVersion)))
            return {Xup::MinVersionCheckFailed,
                    "version: " + versionText(widen(fileVersion)) +
                        ", expected: >= " + versionText(widen(minimum))};
    }
    mCur = 0;
    setState(LookingForInstances);
    nextInstanceCheck();
    return {};
}

Xup::Result Xupdater::instancePreCheckFwVer(quint16 reg, const quint8* payload, KxregErr err)
{
    const quint8 instance = currentInstance();
    if (err)
        return {Xup::AckError,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(instance)};
    if (reg != R::AppVersionInstance0 + instance)
        return {Xup::InvalidFwVersionAck,
                "instance: " + Xup::to_string(instance) + ", kxreg: " + Xup::hex16(reg)};
    const quint32 version = version24(payload + 1);
    echo(
        "Found instance #" + Xup::to_string(payload[0]) +
        (version == NoVersion ? std::string(" (no App)") : " App v" + versionText(widen(version))));
    if (payload[0] != instance)
        return {Xup::InvalidFwVersionInstance, "instance: " + Xup::to_string(payload[0]) +
                                                   ", expected: " + Xup::to_string(instance)};
    return {};
}

Xup::Result Xupdater::instancePreCheckUdfVer(quint16 reg, const quint8* payload, KxregErr err)
{
    const quint8 instance = currentInstance();
    if (err)
        return {Xup::AckError,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(instance)};
    if (reg != R::UdfVersionInstance0 + instance)
        return {Xup::UdfVersionVerifyFailed,
                "instance: " + Xup::to_string(instance) + ", kxreg: " + Xup::hex16(reg)};
    const quint32 udf = version24(payload);
    if (udf != NoVersion)
        echo("Found instance #" + Xup::to_string(instance) + " Boot v" + versionText(udf));
    return {};
}

Xup::Result Xupdater::instanceCheckFw(quint16 reg, const quint8* payload, KxregErr err)
{
    const Xup::Result pre = instancePreCheckFwVer(reg, payload, err);
    if (pre.code == Xup::AckError) {
        logI(XupdaterModule, "Could not reach instance %d", int(currentInstance()));
        ++mCur;
        return nextInstanceCheck() ? Xup::Result{} : startInstanceUpdate();
    }
    if (!pre.ok())
        return pre;
    Xinstance* x = current();
    const quint32 device = version24(payload + 1);
    const quint32 file = mFile->getFwVersion(x->instance).value;
    if (mForced || widen(device) == widen(file)) {
        requestKxregGet(quint16(R::UdfVersionInstance0 + x->instance));
        return {};
    }
    logI(XupdaterModule, "update required (instance = %d, ver = %s, verXup = %s)", int(payload[0]),
         versionText(widen(device)).c_str(), versionText(widen(file)).c_str());
    x->state = 1;
    return nextInstanceCheck() ? Xup::Result{} : startInstanceUpdate();
}

Xup::Result Xupdater::instanceCheckUdf(quint16 reg, const quint8* payload, KxregErr err)
{
    const Xup::Result pre = instancePreCheckUdfVer(reg, payload, err);
    if (!pre.ok())
        return pre;
    Xinstance* x = current();
    if (mForced) {
        logI(XupdaterModule, "%s (instance = %d)", "update forced", int(x->instance));
        x->state = 1;
    } else if (payload[3] & 0x01) {
        logI(XupdaterModule, "%s (instance = %d)", "Bootloader active -> update required",
             int(x->instance));
        x->state = 1;
    } else {
        logI(XupdaterModule, "Update NOT required for instance %d", int(x->instance));
        x->state = 2;
    }
    return nextInstanceCheck() ? Xup::Result{} : startInstanceUpdate();
}

Xup::Result Xupdater::verifyUdf(quint16 reg, const quint8* payload, KxregErr err)
{
    const Xup::Result pre = instancePreCheckUdfVer(reg, payload, err);
    if (!pre.ok())
        return pre;
    if (payload[3] & 0x01)
        return {Xup::StillInBootloader, "instance: " + curText()};
    requestKxregGet(quint16(R::AppVersionInstance0 + currentInstance()));
    return {};
}

Xup::Result Xupdater::verifyFw(quint16 reg, const quint8* payload, KxregErr err)
{
    const Xup::Result pre = instancePreCheckFwVer(reg, payload, err);
    if (!pre.ok())
        return pre;
    Xinstance* x = current();
    const quint32 device = version24(payload + 1);
    const quint32 file = mFile->getFwVersion(x->instance).value;
    if (mForced) {
        logI(XupdaterModule, "update forced -> skip Fw version verify (instance = %d)",
             int(x->instance));
    } else if (device == NoVersion) {
        return {Xup::FwVersionVerifyMismatch, "instance: " + curText() + ", version not set" +
                                                  ", expected: " + versionText(file)};
    } else if (device != file) {
        return {Xup::FwVersionVerifyMismatch, "instance: " + curText() +
                                                  ", version: " + versionText(device) +
                                                  ", expected: " + versionText(file)};
    }
    x->state = 4;
    if (!nextInstanceVerify())
        setState(UpdateSuccessful);
    return {};
}

bool Xupdater::nextInstanceCheck()
{
    for (; mCur < mInstances.size(); ++mCur) {
        if (mInstances[mCur].state != 0)
            continue;
        logI(XupdaterModule, "Start checking Instance %d", int(mInstances[mCur].instance));
        requestKxregGet(quint16(R::AppVersionInstance0 + mInstances[mCur].instance));
        return true;
    }
    return false;
}

bool Xupdater::nextInstanceVerify()
{
    for (; mCur < mInstances.size(); ++mCur) {
        if (mInstances[mCur].state != 3)
            continue;
        logI(XupdaterModule, "Start verifying instance %d", int(mInstances[mCur].instance));
        requestKxregGet(quint16(R::UdfVersionInstance0 + mInstances[mCur].instance));
        return true;
    }
    return false;
}

bool Xupdater::nextInstanceUpdate()
{
    for (; mCur < mInstances.size(); ++mCur) {
        Xinstance& x = mInstances[mCur];
        if (x.state != 1)
            continue;
        logI(XupdaterModule, "Start updating instance %d", int(x.instance));
        ++x.startCount;
        mPackets.reset(x.instance);
        requestKxregSet(R::UpdateEnable, &x.instance, 1, EnableTimeout, false, false);
        return true;
    }
    return false;
}

Xup::Result Xupdater::startInstanceUpdate()
{
    mCur = 0;
    if (nextInstanceUpdate()) {
        setState(UpdatingInstances);
        if (mInstancesToUpdate == 0)
            mInstancesToUpdate =
                quint8(std::count_if(mInstances.begin(), mInstances.end(), [](const Xinstance& x) {
                    return x.state == 0 || x.state == 1;
                }));
        return {};
    }
    for (const Xinstance& x : mInstances)
        if (x.state == 0)
            return {Xup::InstanceUnreachable, "instance: " + Xup::to_string(x.instance)};
    const bool updated = std::any_of(mInstances.begin(), mInstances.end(),
                                     [](const Xinstance& x) { return x.state == 3; });
    if (updated) {
        setState(VerifyingVersion);
        mCur = 0;
        nextInstanceVerify();
    } else {
        setState(UpdateNotNeeded);
    }
    return {};
}

void Xupdater::nextUpdateData()
{
    Xinstance* x = current();
    if (!x)
        return;
    XupFile::Block block;
    if (!x->blocks.empty()) {
        block = std::move(x->blocks.front());
        x->blocks.pop_front();
    }
    const std::vector<quint8>& packet = mPackets.next(block);
    x->resendCount = 1;
    requestKxregSet(R::UpdateData, packet.data(), quint16(packet.size()), dataTimeout(), false,
                    true);
}

Xup::Result Xupdater::instanceUpdate(const quint8* ack, KxregErr err)
{
    const quint16 reg = quint16(ack[0] | ack[1] << 8);
    const quint8 instanceByte = ack[2];
    const quint8 payloadInstance = instanceByte & 0x7F;
    const int seq = instanceByte >> 7;
    const quint8 code = ack[3];
    const quint16 ackValue = quint16(instanceByte | code << 8);
    Xinstance* x = current();
    if (!x)
        return {Xup::UnexpectedAck, "kxreg: " + Xup::hex16(reg)};
    const quint8 instance = x->instance;
    if (err)
        return {Xup::AckError, "kxreg: " + Xup::hex16(reg) + ", instance: " +
                                   Xup::to_string(instance) + ", ack: " + Xup::hex16(ackValue)};
    if (code == AckResend) {
        if (reg == R::UpdateData && x->resendCount <= MaxResends) {
            ++x->resendCount;
            logI(XupdaterModule, "KX_REG_UPDATE_DATA(ack: %d, ins: %d, seq: %d) -> Resend",
                 int(code), int(payloadInstance), seq);
            requestKxregSet(R::UpdateData, mPackets.last().data(), quint16(mPackets.last().size()),
                            dataTimeout(), false, true);
            return {};
        }
        return {Xup::AckInvalidInstance,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(payloadInstance)};
    }
    const char* name = reg == R::UpdateEnable  ? "KX_REG_UPDATE_ENABLE"
                       : reg == R::UpdateBegin ? "KX_REG_UPDATE_BEGIN"
                       : reg == R::UpdateData  ? "KX_REG_UPDATE_DATA"
                       : reg == R::UpdateEnd   ? "KX_REG_UPDATE_END"
                                               : nullptr;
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
        requestKxregSet(R::UpdateBegin, &x->instance, 1, BeginTimeout, true, true);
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
            nextUpdateData();
        } else {
            mRequestedBaud = mBaudRates.back();
            mHandler.xupdaterChangeBaudRate(mRequestedBaud);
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
        x->state = 3;
        if (!nextInstanceUpdate()) {
            mCur = 0;
            setState(LookingForInstances);
            if (!nextInstanceCheck()) {
                setState(VerifyingVersion);
                mCur = 0;
                nextInstanceVerify();
            }
        }
        return {};
    default:
        return {};
    }
}

Xup::Result Xupdater::dataAck(quint8 instanceByte, quint8 code, quint16 ackValue)
{
    Xinstance* x = current();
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
        "instance: " + Xup::to_string(x->instance) + ", ack: " + Xup::hex16(ackValue);
    if (x->blocks.empty() && mPackets.settled()) {
        if (code != AckAccepted)
            return {Xup::InvalidFinalDataAck, text};
        if (mBaudRates.empty()) {
            requestKxregSet(R::UpdateEnd, &x->instance, 1, EndTimeout, false, false);
        } else {
            mRequestedBaud = 0;
            mHandler.xupdaterChangeBaudRate(0);
        }
        updateProgress(100);
        return {};
    }
    if (code != AckDelayed && code != AckDataAccepted)
        return {Xup::InvalidDataAck, text};
    nextUpdateData();
    const float total = float(x->totalBlocks);
    updateProgress(total == 0 ? 0.f : (total - float(x->blocks.size())) * 100.f / total);
    return {};
}

void Xupdater::baudRateReply(bool confirmed, quint32 baud)
{
    if (confirmed) {
        mConfirmedBaud = baud;
        if (mRequestedBaud != 0) {
            nextUpdateData();
        } else if (mDeferredTicks != 0) {
            handleResult(mDeferredResult);
        } else if (Xinstance* x = current()) {
            requestKxregSet(R::UpdateEnd, &x->instance, 1, EndTimeout, false, false);
        }
        return;
    }
    if (mRequestedBaud != 0) {
        if (!mBaudRates.empty())
            mBaudRates.pop_back();
        if (mBaudRates.empty()) {
            nextUpdateData();
        } else {
            mRequestedBaud = mBaudRates.back();
            mHandler.xupdaterChangeBaudRate(mRequestedBaud);
        }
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
            mRequestedBaud = 0;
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

void Xupdater::updateProgress(float percent)
{
    const int n = int(std::count_if(mInstances.begin(), mInstances.end(), [](const Xinstance& x) {
        return x.state == 0 || x.state == 1;
    }));
    const int c = mInstancesToUpdate;
    const bool sameState = (mLastReport & 0xFF) == mState;
    float total = -1;
    quint8 instance = NoInstanceNumber;
    if (mState == UpdatingInstances || (mState == LookingForInstances && c != 0)) {
        if (percent < 0) {
            if (sameState)
                return;
        } else if (c != 0) {
            const float b = percent / float(c) + float(c - n) * 100.f / float(c);
            total = 5.f + (93.f - 5.f) * b / 100.f;
            instance = currentInstance();
        }
    } else if (mState == LookingForInstances) {
        total = 5;
    } else if (const auto it = stateProgress().find(mState);
               it != stateProgress().end() && mState != UpdateFailed) {
        total = it->second;
    } else if (percent < 0 && sameState) {
        return;
    }
    mHandler.xupdaterProgress(mState, total, percent, instance);
    mLastReport = quint16(mState | instance << 8);
}
