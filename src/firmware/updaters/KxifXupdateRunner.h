#pragma once

#include "firmware/formats/XupFile.h"
#include "firmware/updaters/KxifXupdater.h"
#include "firmware/updaters/Xupdater.h"
#include "transport/KxIf.h"

#include <memory>
#include <string>
#include <vector>

// One update under way: owns the file and the engine, carries the engine's
// register traffic to the device and its interface (the parent) through the
// updater, and keeps what a busy line refused until the line is ready again.
class KxifXupdateRunner : public Xupdater::CbHandler
{
public:
    using DeviceInfo = KxifXupdater::DeviceInfo;

    KxifXupdateRunner(KxifXupdater& owner, std::shared_ptr<DeviceInfo> parent,
                      std::shared_ptr<DeviceInfo> device);

    void xupdaterSetKxreg(quint16 reg, const quint8* data, quint16 len) override;
    void xupdaterGetKxreg(quint16 reg) override;
    void xupdaterChangeBaudRate(quint32 baud) override;
    std::string xupdaterGetProductName(quint16 productId) override;
    void xupdaterEnded(Xup::Result result) override;
    void xupdaterProgress(Xupdater::UpdateState state, float total, float instanceProgress,
                          quint8 instance) override;
    void xupdaterEcho(Xupdater::EchoMode mode, std::string text) override;

    // The line to `address`, the device's or its parent's, changed.
    void control(const KxIf::Address& address, const KxIf::CtrlMessage& message);
    // A register of the device, or of its parent, passed.
    void deviceMessage(const KxIf::Message& message);
    void parentMessage(const KxIf::Message& message);

    XupFile file;
    Xupdater engine{*this};
    KxifXupdater& owner;
    std::shared_ptr<DeviceInfo> parent;
    std::shared_ptr<DeviceInfo> device;
    std::vector<quint8> pendingPayload;
    quint16 pendingKxreg = 0xFFFF;
    bool pendingIsSet = false;
    bool pendingBaudSet = false;
    quint32 pendingBaud = 0;
    bool bluetoothInterface = false;
    quint32 delayedAckCredit = 0;
    quint32 nullPacketCredit = 0;
    bool firstDataAckSeen = false;
    quint8 lastProgress = 0xFF;

private:
    bool sendSet(quint16 reg, const quint8* data, quint16 len);
    void sendBaud(quint32 baud);
    void sendGet(quint16 reg);
};
