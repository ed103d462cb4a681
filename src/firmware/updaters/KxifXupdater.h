#pragma once

#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/formats/XupFile.h"
#include "firmware/updaters/UpdateChain.h"
#include "firmware/updaters/Xupdater.h"
#include "transport/KxIf.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KxifXupdateRunner;

// The .xup updater in the chain between the hub and the item service. It
// follows every device's identity registers as they pass, asks the .xup
// finder for an offer and reports it on register 0x0018; a write of register
// 0x001A with an offer or a file handed over by the user starts an update,
// run by an UpdateRunner that owns the file and the engine. Everything else
// passes through unchanged. GUI thread only.
class KxifXupdater final : public KxIf::Subscriber,
                           public KxIf::Publisher,
                           public KxIf::CtrlSubscriberAbstract,
                           public KxIf::CtrlPublisher
{
public:
    using TimerFunction = std::function<void(std::chrono::milliseconds, std::function<bool()>)>;
    using Offer = UpdateChain::Offer;
    using UpdateRunner = KxifXupdateRunner;

    struct DeviceInfo
    {
        KxIf::Address address;
        KxIf::Address parent;
        quint32 productIdRecord = 0xFEFFFF00;
        quint32 appVersionRecord = 0xFFFFFF00;
        bool offerAvailable = false;
        bool offerMandatory = false;
        std::string offerFileName;
        kx::AppVersion offerVersion;
        std::vector<quint8> offerInstances;
        Offer deviceOffer = emptyOffer();
        Offer reportedOffer = emptyOffer();
        bool productIdKnown = false;
        std::array<bool, 16> udfRequired{};
        std::array<bool, 16> udfRequested{};
        std::array<bool, 16> udfReceived{};
        std::array<bool, 16> bootloaderActive{};
        bool appVersionKnown = false;
        bool appVersionRequested = false;
        bool checkDone = false;
        std::vector<quint8> manualContent;
        bool manualForced = true;
        UpdateRunner* runner = nullptr;
        bool removed = false;
        bool updating = false;

        void calcUpdateAvailable();
        XupUpdateFinder::DeviceInfo query() const;
    };

    // Optional observer of progress and echo lines; when given they go to
    // it instead of the log and register 0x0019.
    class XupdaterStatusHandler
    {
    public:
        virtual void progress(const DeviceInfo& device, Xupdater::UpdateState state, float total,
                              float instanceProgress, quint8 instance) = 0;
        virtual void echo(const DeviceInfo& device, Xupdater::EchoMode mode,
                          const std::string& text) = 0;

    protected:
        ~XupdaterStatusHandler() = default;
    };

    KxifXupdater(const XupUpdateFinder& finder, TimerFunction timerFunction,
                 XupdaterStatusHandler* statusHandler);
    ~KxifXupdater();
    KxifXupdater(const KxifXupdater&) = delete;
    KxifXupdater& operator=(const KxifXupdater&) = delete;

    void setUpdateContent(const KxIf::Address& address, const std::vector<quint8>& content,
                          bool forced);
    void setMaxBaudRate(quint32 rate) { maxBaudRate = rate; }

    void notify(const KxIf::Message& message) override;
    void notify(const KxIf::CtrlMessage& message) override;
    bool setRequest(const KxIf::Message& message) override;
    bool publishRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    static Offer emptyOffer();

private:
    void checkDevice(DeviceInfo& info);
    void startUpdate(const std::shared_ptr<DeviceInfo>& info);
    void forwardToRunner(const std::shared_ptr<DeviceInfo>& info, const KxIf::CtrlMessage& message);
    bool tick(const KxIf::Address& address, const UpdateRunner* runner);
    void eraseDevice(const KxIf::Address& address, const char* parentMissingFormat);
    void passUp(const KxIf::Message& message);
    bool sendDown(bool set, const KxIf::Address& to, quint16 reg, const quint8* data, quint16 len);
    void notifyUp(const KxIf::Address& from, quint16 reg, const quint8* data, quint16 len);
    void notifyAck(const KxIf::Address& from, quint16 status);
    void handleRunnerTraffic(const std::shared_ptr<DeviceInfo>& info, const KxIf::Message& message);

    const XupUpdateFinder& finder;
    std::map<KxIf::Address, std::shared_ptr<DeviceInfo>> devices;
    std::map<KxIf::Address, std::unique_ptr<UpdateRunner>> runners;
    // Finished runners replaced by a new update; a runner is never deleted
    // from inside its own call chain, so these wait for the next tick.
    std::vector<std::unique_ptr<UpdateRunner>> retired;
    TimerFunction timerFunction;
    XupdaterStatusHandler* statusHandler = nullptr;
    bool forceAll = false;
    quint32 maxBaudRate = 0;
    // Ticks still queued in a timer find out through this that the updater
    // is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // A runner writes and reports through its updater.
    friend class KxifXupdateRunner;
};
