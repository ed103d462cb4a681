#include "firmware/updaters/KxifXupdater.h"

#include "firmware/updaters/KxifXupdateRunner.h"
#include "firmware/updaters/UpdateChain.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "platform/logcore/KxLog.h"
#include "transport/kxdirect/engine/MemBufferStream.h"

#include <algorithm>
#include <cstring>

namespace R = UpdateRegister;
using KxIf::Address;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

constexpr const char* KxifxuModule = "kxifxu";
constexpr quint16 BluetoothInterfaceProductId = 0xFE01;
constexpr quint16 SerialBlockSize = 119;
constexpr quint16 DirectBlockSize = 255;
constexpr auto TickInterval = std::chrono::milliseconds(100);

using UpdateChain::offerRecord;

const char* opcodeText(CtrlMessage::Opcode opcode)
{
    return opcode > CtrlMessage::Ready ? "Unknown" : CtrlMessage::opcodeString(opcode);
}

std::string hexBytes(const quint8* data, int length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; data && i < length; ++i) {
        s += digits[data[i] >> 4];
        s += digits[data[i] & 0xF];
    }
    return s;
}

} // namespace

// ---- device records -----------------------------------------------------

KxifXupdater::Offer KxifXupdater::emptyOffer()
{
    return UpdateChain::emptyOffer();
}

XupUpdateFinder::DeviceInfo KxifXupdater::DeviceInfo::query() const
{
    return {kx::ProdId::fromRecord(productIdRecord), kx::AppVersion(appVersionRecord >> 8)};
}

void KxifXupdater::DeviceInfo::calcUpdateAvailable()
{
    if (!offerAvailable) {
        reportedOffer = deviceOffer;
        return;
    }
    const bool deviceOffers = deviceOffer[0] & 0x01;
    const quint32 deviceTo = UpdateChain::le32(deviceOffer.data() + 6, 4) >> 8;
    if (deviceOffers && deviceTo >= offerVersion.number()) {
        reportedOffer = deviceOffer;
        offerAvailable = false;
        return;
    }
    reportedOffer =
        offerRecord(quint16(1 + 2 * offerMandatory), appVersionRecord, offerVersion.number() << 8);
}

// ---- updater ---------------------------------------------------------------

KxifXupdater::KxifXupdater(const XupUpdateFinder& updateFinder, TimerFunction timer,
                           XupdaterStatusHandler* status)
    : finder(updateFinder), timerFunction(std::move(timer)), statusHandler(status)
{
}

KxifXupdater::~KxifXupdater() = default;

void KxifXupdater::setUpdateContent(const Address& address, const std::vector<quint8>& content,
                                    bool forced)
{
    const auto it = devices.find(address);
    if (it == devices.end())
        return;
    it->second->manualContent = content;
    it->second->manualForced = forced;
}

void KxifXupdater::passUp(const Message& message)
{
    if (mSubscriber)
        mSubscriber->notify(message);
}

void KxifXupdater::notifyUp(const Address& from, quint16 reg, const quint8* data, quint16 len)
{
    Message m;
    m.interfaceId = from.interfaceId;
    m.deviceId = from.deviceId;
    m.registerId = reg;
    m.data = data;
    m.length = len;
    passUp(m);
}

void KxifXupdater::notifyAck(const Address& from, quint16 status)
{
    const quint8 ack[4] = {quint8(R::UpdateStart), quint8(R::UpdateStart >> 8), quint8(status),
                           quint8(status >> 8)};
    notifyUp(from, R::Ack, ack, 4);
}

bool KxifXupdater::sendDown(bool set, const Address& to, quint16 reg, const quint8* data,
                            quint16 len)
{
    if (!mPublisher)
        return false;
    Message m;
    m.interfaceId = to.interfaceId;
    m.deviceId = to.deviceId;
    m.registerId = reg;
    m.data = data;
    m.length = len;
    return set ? mPublisher->setRequest(m) : mPublisher->publishRequest(m);
}

void KxifXupdater::eraseDevice(const Address& address, const char* parentMissingFormat)
{
    const auto it = devices.find(address);
    if (it == devices.end())
        return;
    const Address parent = it->second->parent;
    if (address.deviceId != 0 && devices.find(parent) == devices.end())
        logE(KxifxuModule, parentMissingFormat, address.interfaceId, address.deviceId,
             parent.interfaceId, parent.deviceId);
    devices.erase(it);
}

void KxifXupdater::notify(const CtrlMessage& message)
{
    if (message.opcode == CtrlMessage::Error || message.opcode == CtrlMessage::Busy)
        return;
    const Address address{message.interfaceId, message.deviceId};
    logI(KxifxuModule, "CtrlMessage received: %d %d %s", address.interfaceId, address.deviceId,
         opcodeText(message.opcode));
    auto it = devices.find(address);

    if (message.opcode == CtrlMessage::Added) {
        if (it == devices.end()) {
            auto info = std::make_shared<DeviceInfo>();
            info->address = address;
            if (address.deviceId != 0) {
                info->parent = Address{address.interfaceId, message.payload[0]};
                logI(KxifxuModule, "    parent is: %d", message.payload[0]);
                if (devices.find(info->parent) == devices.end())
                    logE(KxifxuModule, "Device added but parent is unknown: %d %d %d",
                         address.interfaceId, address.deviceId, message.payload[0]);
            }
            devices.emplace(address, std::move(info));
            return;
        }
        DeviceInfo& info = *it->second;
        if (info.removed && info.runner)
            logI(KxifxuModule, "Already known device is being added. It looks like an update was "
                               "still ongoing.");
        else if (info.removed)
            logE(KxifxuModule, "Already known device is being added but we do not have an "
                               "updateRunner??");
        else
            logE(KxifxuModule, "Already known device is being added but it is not Removed??");
        info.removed = false;
        return;
    }

    if (it == devices.end()) {
        const char* format = nullptr;
        switch (message.opcode) {
        case CtrlMessage::Connecting:
            format = "Unknown device connecting: %d %d";
            break;
        case CtrlMessage::Connected:
            format = "Unknown device connected: %d %d";
            break;
        case CtrlMessage::Disconnected:
            format = "Unknown device disconnected: %d %d";
            break;
        case CtrlMessage::Removed:
            format = "Unknown device removed: %d %d";
            break;
        default:
            format = "Ready for unknown device %d %d";
            break;
        }
        logE(KxifxuModule, format, address.interfaceId, address.deviceId);
        return;
    }

    const std::shared_ptr<DeviceInfo> info = it->second;
    switch (message.opcode) {
    case CtrlMessage::Removed:
        forwardToRunner(info, message);
        info->removed = true;
        if (info->runner)
            logW(KxifxuModule, "Removed received for device that is being updated. Probably the "
                               "tunnel has restarted. Ignore for now.");
        else
            eraseDevice(address, "Device contains unknown parent: %d %d %d %d");
        break;
    case CtrlMessage::Connected:
        if (!info->productIdKnown)
            sendDown(false, address, R::ProductId, nullptr, 0);
        else if (!info->checkDone)
            checkDevice(*info);
        forwardToRunner(info, message);
        break;
    case CtrlMessage::Ready:
        if (!info->checkDone)
            checkDevice(*info);
        forwardToRunner(info, message);
        break;
    case CtrlMessage::Connecting:
        forwardToRunner(info, message);
        break;
    case CtrlMessage::Disconnected:
        forwardToRunner(info, message);
        if (!info->runner) {
            info->productIdKnown = false;
            info->appVersionKnown = false;
            info->checkDone = false;
            info->udfRequired = {};
            info->udfRequested = {};
            info->udfReceived = {};
            info->bootloaderActive = {};
            info->manualContent.clear();
        }
        break;
    default:
        break;
    }
}

void KxifXupdater::checkDevice(DeviceInfo& info)
{
    if (info.runner || info.checkDone || !info.productIdKnown)
        return;
    const Address& a = info.address;
    for (int i = 0; i < R::InstanceCount; ++i) {
        if (!info.udfRequired[i] || info.udfReceived[i])
            continue;
        if (info.udfRequested[i]) {
            logI(KxifxuModule, "KX_REG_UDF_VERSION_%d is required and already requested", i);
        } else {
            logI(KxifxuModule, "KX_REG_UDF_VERSION_%d is required but not yet received. Requesting",
                 i);
            info.udfRequested[i] =
                sendDown(false, a, quint16(R::UdfVersionInstance0 + i), nullptr, 0);
        }
        return;
    }
    if (!info.appVersionKnown) {
        if (info.appVersionRequested) {
            logI(KxifxuModule, "KX_REG_APP_VERSION is required and already requested");
        } else {
            logI(KxifxuModule, "Requesting app version for %d %d", a.interfaceId, a.deviceId);
            info.appVersionRequested = true;
            info.appVersionRequested = sendDown(false, a, R::AppVersion, nullptr, 0);
        }
        return;
    }
    logI(KxifxuModule, "Checking device %d %d", a.interfaceId, a.deviceId);
    XupUpdateFinder::DeviceInfo query = info.query();
    const bool inBootloader =
        std::any_of(info.bootloaderActive.begin(), info.bootloaderActive.end(),
                    [](bool active) { return active; });
    if (forceAll) {
        logI(KxifxuModule, "  Forcing update");
        query.appVersion = kx::AppVersion();
    } else if (inBootloader) {
        logI(KxifxuModule, "  Forcing update because there is an instance in bootloader");
        query.appVersion = kx::AppVersion();
    }
    XupUpdateFinder::UpdateInfo answer;
    finder.findUpdate(query, answer);
    info.checkDone = true;
    logI(KxifxuModule, "Update status: %d", int(answer.updateAvailable));
    info.offerAvailable = answer.updateAvailable;
    info.offerMandatory = answer.mandatory;
    info.offerFileName = answer.fileName;
    info.offerVersion = answer.appVersion;
    info.offerInstances = answer.instances;
    info.calcUpdateAvailable();
    const Offer offer = info.reportedOffer;
    notifyUp(a, R::UpdateAvailable, offer.data(), quint16(offer.size()));
}

void KxifXupdater::notify(const Message& message)
{
    const Address address{message.interfaceId, message.deviceId};
    const auto it = devices.find(address);
    if (it == devices.end()) {
        logE(KxifxuModule, "Message for unknown device: %d %d", address.interfaceId,
             address.deviceId);
        passUp(message);
        return;
    }
    const std::shared_ptr<DeviceInfo> info = it->second;
    const quint16 reg = message.registerId;
    const bool error = message.result != Message::Ok;
    const bool sized4 = message.data && message.length >= 1 && message.length <= 4;

    if (reg == R::ProductId) {
        passUp(message);
        if (!error && sized4) {
            const quint32 record = UpdateChain::le32(message.data, message.length);
            const quint16 id = quint16(record >> 8);
            if (!info->productIdKnown || kx::ProdId::fromRecord(info->productIdRecord).id != id) {
                info->productIdKnown = true;
                info->productIdRecord = record;
                XupUpdateFinder::UpdateInfo answer;
                finder.findUpdate(info->query(), answer);
                logI(KxifxuModule, "Required KX_REG_UDF_VERSION_X: %d",
                     int(answer.instances.size()));
                for (const quint8 instance : answer.instances) {
                    logI(KxifxuModule, "   instance %d", int(instance));
                    if (instance < R::InstanceCount)
                        info->udfRequired[instance] = true;
                }
                info->checkDone = false;
                info->offerAvailable = false;
                checkDevice(*info);
            }
        }
    } else if (reg == R::AppVersion) {
        passUp(message);
        if (error) {
            logI(KxifxuModule, "Received an error on KX_REG_APP_VER: %d", int(message.result));
            info->appVersionKnown = false;
            info->appVersionRecord = 0xFFFFFF00;
        } else if (sized4) {
            const quint32 record = UpdateChain::le32(message.data, message.length);
            if (!info->appVersionKnown || (record >> 8) != (info->appVersionRecord >> 8)) {
                info->appVersionKnown = true;
                info->appVersionRecord = record;
                info->checkDone = false;
                info->offerAvailable = false;
                checkDevice(*info);
            }
        }
    } else if (reg >= R::UdfVersionInstance0 && reg < R::UdfVersionInstance0 + R::InstanceCount) {
        passUp(message);
        const int i = reg - R::UdfVersionInstance0;
        const bool active =
            !error && message.data && message.length >= 4 && (message.data[3] & 0x01);
        if (!info->udfReceived[i] || info->bootloaderActive[i] != active) {
            info->checkDone = false;
            info->offerAvailable = false;
        }
        info->udfReceived[i] = true;
        info->bootloaderActive[i] = active;
        checkDevice(*info);
    } else if (reg == R::UpdateAvailable) {
        info->deviceOffer = emptyOffer();
        if (!error && message.data && message.length >= 1) {
            info->deviceOffer.fill(0);
            std::memcpy(info->deviceOffer.data(), message.data,
                        std::min<size_t>(message.length, info->deviceOffer.size()));
        }
        info->calcUpdateAvailable();
        const Offer offer = info->reportedOffer;
        Message replaced = message;
        replaced.data = offer.data();
        replaced.length = quint16(offer.size());
        replaced.result = Message::Ok;
        passUp(replaced);
    } else {
        passUp(message);
    }

    if (info->runner)
        handleRunnerTraffic(info, message);
}

void KxifXupdater::handleRunnerTraffic(const std::shared_ptr<DeviceInfo>& info,
                                       const Message& message)
{
    UpdateRunner* runner = info->runner;
    const bool fromDevice = info == runner->device;
    logI(KxifxuModule, "Message: %c %04X %d %d %s", fromDevice ? 'D' : 'P',
         unsigned(message.registerId), int(message.result), int(message.length),
         hexBytes(message.data, message.length).c_str());
    if (fromDevice)
        runner->deviceMessage(message);
    else if (info == runner->parent)
        runner->parentMessage(message);
}

bool KxifXupdater::publishRequest(const Message& message)
{
    return mPublisher ? mPublisher->publishRequest(message) : false;
}

int KxifXupdater::read(Message& message)
{
    if (!mPublisher)
        return 0;
    quint8* buffer = const_cast<quint8*>(message.data);
    const quint16 room = message.length;
    const int n = mPublisher->read(message);
    if (message.registerId != R::UpdateAvailable)
        return n;
    const auto it = devices.find(Address{message.interfaceId, message.deviceId});
    if (it == devices.end())
        return n;
    DeviceInfo& info = *it->second;
    info.deviceOffer = emptyOffer();
    if (message.result == Message::Ok && buffer && n > 0) {
        info.deviceOffer.fill(0);
        std::memcpy(info.deviceOffer.data(), buffer,
                    std::min<size_t>(size_t(n), info.deviceOffer.size()));
    }
    info.calcUpdateAvailable();
    if (buffer)
        std::memcpy(buffer, info.reportedOffer.data(),
                    std::min<size_t>(room, info.reportedOffer.size()));
    return n;
}

bool KxifXupdater::setRequest(const Message& message)
{
    if (message.registerId == R::UpdateStart) {
        const auto it = devices.find(Address{message.interfaceId, message.deviceId});
        if (it != devices.end()) {
            const std::shared_ptr<DeviceInfo> info = it->second;
            if (info->runner)
                return true;
            if (!info->manualContent.empty() || info->offerAvailable) {
                startUpdate(info);
                return true;
            }
        }
    }
    return mPublisher ? mPublisher->setRequest(message) : false;
}

void KxifXupdater::startUpdate(const std::shared_ptr<DeviceInfo>& info)
{
    const Address address = info->address;
    logI(KxifxuModule, "Starting update for %d %d", address.interfaceId, address.deviceId);
    notifyAck(address, R::StartedStatus);

    // Device 0 of an interface, or a device whose interface entry is gone,
    // is its own parent for the connect and speed writes.
    std::shared_ptr<DeviceInfo> parent = info;
    if (address.deviceId != 0) {
        const auto p = devices.find(info->parent);
        if (p != devices.end())
            parent = p->second;
        else
            logE(KxifxuModule, "Device %d %d has no known parent; using the device itself",
                 address.interfaceId, address.deviceId);
    }
    logI(KxifxuModule, "Connecting to parent %d %d", parent->address.interfaceId,
         parent->address.deviceId);
    const quint8 connect = 0x01;
    if (!sendDown(true, parent->address, R::Connect, &connect, 1))
        logE(KxifxuModule, "Error connecting to parent");

    auto owned = std::make_unique<UpdateRunner>(*this, parent, info);
    UpdateRunner* runner = owned.get();
    std::unique_ptr<UpdateRunner>& slot = runners[address];
    if (slot)
        retired.push_back(std::move(slot));
    slot = std::move(owned);
    info->runner = runner;
    parent->runner = runner;
    info->updating = true;

    bool forced = forceAll;
    Xup::Result result;
    if (!info->manualContent.empty()) {
        forced = info->manualForced;
        const std::vector<quint8> content = std::move(info->manualContent);
        info->manualContent.clear();
        const char* begin = reinterpret_cast<const char*>(content.data());
        MemBufferStream stream(begin, begin + content.size());
        result = runner->file.fromStream(stream);
    } else {
        result = finder.loadFile(info->offerFileName, runner->file);
    }

    if (result.ok()) {
        quint32 startRate = 0;
        if (maxBaudRate != 0)
            for (const quint32 rate : runner->file.getKxDirectBaudRates())
                if (rate <= maxBaudRate)
                    startRate = std::max(startRate, rate);
        quint8 id[4] = {0x00, 0xFF, 0xFF, 0xFE};
        Message probe;
        probe.interfaceId = address.interfaceId;
        probe.deviceId = 0;
        probe.registerId = R::ProductId;
        probe.data = id;
        probe.length = 4;
        const int n = mPublisher ? mPublisher->read(probe) : 0;
        quint16 blockSize = SerialBlockSize;
        if (n == 4 && quint16(id[1] | id[2] << 8) == BluetoothInterfaceProductId) {
            runner->bluetoothInterface = true;
            blockSize = parent->address.deviceId == 0 ? DirectBlockSize : SerialBlockSize;
        }
        result = runner->engine.start(runner->file, startRate, blockSize, forced);
    }
    if (!result.ok())
        runner->xupdaterEnded(result);

    std::weak_ptr<bool> token = alive;
    timerFunction(TickInterval, [this, token, address, runner] {
        return !token.expired() && tick(address, runner);
    });
}

void KxifXupdater::forwardToRunner(const std::shared_ptr<DeviceInfo>& info,
                                   const CtrlMessage& message)
{
    if (info->runner)
        info->runner->control(info->address, message);
}

bool KxifXupdater::tick(const Address& address, const UpdateRunner* runner)
{
    retired.clear();
    const auto owned = runners.find(address);
    if (owned == runners.end() || owned->second.get() != runner)
        return false;
    const auto it = devices.find(address);
    if (it == devices.end()) {
        logE(KxifxuModule, "!! Timer tick for unknown device %d %d", address.interfaceId,
             address.deviceId);
        runners.erase(owned);
        return false;
    }
    const std::shared_ptr<DeviceInfo> info = it->second;
    if (info->updating) {
        owned->second->engine.tick();
        if (info->updating)
            return true;
    }
    logI(KxifxuModule, "Update is finished. Deleting updaterunner.");
    if (info->removed) {
        if (address.deviceId == 0)
            logE(KxifxuModule, "An interface was removed while it was being updated ?? : %d %d",
                 address.interfaceId, address.deviceId);
        eraseDevice(address, "Device contains unknown parent: %d.%d %d.%d");
    }
    runners.erase(address);
    return false;
}
