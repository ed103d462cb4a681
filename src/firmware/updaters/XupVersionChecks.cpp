#include "firmware/updaters/XupVersionChecks.h"

#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/XupLog.h"
#include "platform/logcore/KxLog.h"
#include "settings/AppVersion.h"

#include <utility>

namespace R = UpdateRegister;

namespace {

constexpr quint32 NoVersion = 0xFFFFFF;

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

} // namespace

XupVersionChecks::XupVersionChecks(XupInstances& instances, Link link)
    : mInstances(instances), mLink(std::move(link))
{
}

void XupVersionChecks::begin(const XupFile& file, bool forced)
{
    mFile = &file;
    mForced = forced;
}

std::string XupVersionChecks::curText() const
{
    return Xup::to_string(mInstances.currentNumber());
}

Xup::Result XupVersionChecks::productId(const quint8* payload, bool err)
{
    if (err)
        return {Xup::AckError, "kxreg: " + Xup::hex16(R::ProductId)};
    const quint16 id = quint16(payload[1] | payload[2] << 8);
    mLink.echo("Found " + mLink.productName(id) + " (" + Xup::hex16(id) + ")");
    const quint16 expected = mFile->getProductId();
    if (id != expected)
        return {Xup::WrongProduct,
                "product id: " + Xup::hex16(id) + ", expected: " + Xup::hex16(expected)};
    const Xup::Result defined = mInstances.define(mFile->getInstances());
    if (!defined.ok())
        return defined;
    logI(XupdaterModule, "Check instance version(s) of product 0x%04X", unsigned(id));
    mLink.setState(XupState::GettingVersionInfo);
    mLink.get(R::AppVersionMin);
    return {};
}

Xup::Result XupVersionChecks::minVersion(const quint8* payload, bool err)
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
    mInstances.rewind();
    mLink.setState(XupState::LookingForInstances);
    nextCheck();
    return {};
}

Xup::Result XupVersionChecks::preCheckFw(quint16 reg, const quint8* payload, bool err)
{
    const quint8 instance = mInstances.currentNumber();
    if (err)
        return {Xup::AckError,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(instance)};
    if (reg != R::AppVersionInstance0 + instance)
        return {Xup::InvalidFwVersionAck,
                "instance: " + Xup::to_string(instance) + ", kxreg: " + Xup::hex16(reg)};
    const quint32 version = version24(payload + 1);
    mLink.echo(
        "Found instance #" + Xup::to_string(payload[0]) +
        (version == NoVersion ? std::string(" (no App)") : " App v" + versionText(widen(version))));
    if (payload[0] != instance)
        return {Xup::InvalidFwVersionInstance, "instance: " + Xup::to_string(payload[0]) +
                                                   ", expected: " + Xup::to_string(instance)};
    return {};
}

Xup::Result XupVersionChecks::preCheckUdf(quint16 reg, const quint8* payload, bool err)
{
    const quint8 instance = mInstances.currentNumber();
    if (err)
        return {Xup::AckError,
                "kxreg: " + Xup::hex16(reg) + ", instance: " + Xup::to_string(instance)};
    if (reg != R::UdfVersionInstance0 + instance)
        return {Xup::UdfVersionVerifyFailed,
                "instance: " + Xup::to_string(instance) + ", kxreg: " + Xup::hex16(reg)};
    const quint32 udf = version24(payload);
    if (udf != NoVersion)
        mLink.echo("Found instance #" + Xup::to_string(instance) + " Boot v" + versionText(udf));
    return {};
}

Xup::Result XupVersionChecks::checkFw(quint16 reg, const quint8* payload, bool err)
{
    const Xup::Result pre = preCheckFw(reg, payload, err);
    if (pre.code == Xup::AckError) {
        logI(XupdaterModule, "Could not reach instance %d", int(mInstances.currentNumber()));
        mInstances.skip();
        return nextCheck() ? Xup::Result{} : mLink.checked();
    }
    if (!pre.ok())
        return pre;
    XupInstances::Instance* x = mInstances.current();
    const quint32 device = version24(payload + 1);
    const quint32 file = mFile->getFwVersion(x->number).value;
    if (mForced || widen(device) == widen(file)) {
        mLink.get(quint16(R::UdfVersionInstance0 + x->number));
        return {};
    }
    logI(XupdaterModule, "update required (instance = %d, ver = %s, verXup = %s)", int(payload[0]),
         versionText(widen(device)).c_str(), versionText(widen(file)).c_str());
    x->stage = XupInstances::UpdateRequired;
    return nextCheck() ? Xup::Result{} : mLink.checked();
}

Xup::Result XupVersionChecks::checkUdf(quint16 reg, const quint8* payload, bool err)
{
    const Xup::Result pre = preCheckUdf(reg, payload, err);
    if (!pre.ok())
        return pre;
    XupInstances::Instance* x = mInstances.current();
    if (mForced) {
        logI(XupdaterModule, "%s (instance = %d)", "update forced", int(x->number));
        x->stage = XupInstances::UpdateRequired;
    } else if (payload[3] & 0x01) {
        logI(XupdaterModule, "%s (instance = %d)", "Bootloader active -> update required",
             int(x->number));
        x->stage = XupInstances::UpdateRequired;
    } else {
        logI(XupdaterModule, "Update NOT required for instance %d", int(x->number));
        x->stage = XupInstances::UpToDate;
    }
    return nextCheck() ? Xup::Result{} : mLink.checked();
}

Xup::Result XupVersionChecks::verifyUdf(quint16 reg, const quint8* payload, bool err)
{
    const Xup::Result pre = preCheckUdf(reg, payload, err);
    if (!pre.ok())
        return pre;
    if (payload[3] & 0x01)
        return {Xup::StillInBootloader, "instance: " + curText()};
    mLink.get(quint16(R::AppVersionInstance0 + mInstances.currentNumber()));
    return {};
}

Xup::Result XupVersionChecks::verifyFw(quint16 reg, const quint8* payload, bool err)
{
    const Xup::Result pre = preCheckFw(reg, payload, err);
    if (!pre.ok())
        return pre;
    XupInstances::Instance* x = mInstances.current();
    const quint32 device = version24(payload + 1);
    const quint32 file = mFile->getFwVersion(x->number).value;
    if (mForced) {
        logI(XupdaterModule, "update forced -> skip Fw version verify (instance = %d)",
             int(x->number));
    } else if (device == NoVersion) {
        return {Xup::FwVersionVerifyMismatch, "instance: " + curText() + ", version not set" +
                                                  ", expected: " + versionText(file)};
    } else if (device != file) {
        return {Xup::FwVersionVerifyMismatch, "instance: " + curText() +
                                                  ", version: " + versionText(device) +
                                                  ", expected: " + versionText(file)};
    }
    x->stage = XupInstances::Verified;
    if (!nextVerify())
        mLink.setState(XupState::UpdateSuccessful);
    return {};
}

bool XupVersionChecks::nextCheck()
{
    if (!mInstances.seek(XupInstances::Unchecked))
        return false;
    const quint8 n = mInstances.currentNumber();
    logI(XupdaterModule, "Start checking Instance %d", int(n));
    mLink.get(quint16(R::AppVersionInstance0 + n));
    return true;
}

bool XupVersionChecks::nextVerify()
{
    if (!mInstances.seek(XupInstances::Updated))
        return false;
    const quint8 n = mInstances.currentNumber();
    logI(XupdaterModule, "Start verifying instance %d", int(n));
    mLink.get(quint16(R::UdfVersionInstance0 + n));
    return true;
}
