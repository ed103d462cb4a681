#pragma once

#include "transport/KxDirectAnswerFlags.h"
#include "transport/KxDirectHex.h"
#include "transport/KxDirectIdentity.h"
#include "transport/KxDirectInterfaceDevice.h"
#include "transport/KxDirectKeepAlive.h"
#include "transport/KxDirectLineSpeed.h"
#include "transport/KxDirectQuirks.h"
#include "transport/KxDirectReadGate.h"
#include "transport/KxDirectRequests.h"
#include "transport/KxDirectText.h"
#include "transport/KxDirectTunnel.h"
#include "transport/KxDirectValueCache.h"
#include "transport/KxIf.h"

#include <QtCore/QtGlobal>

// One serial device as a transport of the hub. Device 0 is the transport
// itself, device 1 the device on the line. The stack routes: it answers
// requests from what it already holds (identity, every value of the text
// blocks) without line traffic and through hex get/set frames otherwise,
// publishes what the device reports and announces the device as it comes
// and goes. Its parts do the rest: the identification, the values it holds,
// the keep-alive that notices a lost link, the product quirks, the
// line-speed change (device 0's line-speed register), the tunnel that lends
// the raw line to a requester, device 0's own registers, the reads it
// answers without the line and the subscribers' requests of the device.
//
// It knows no port: a driver feeds received bytes to receive(), supplies
// txData, description and the line-speed operations and calls tick() every
// 100 ms, or sleeps until ticksToNextDue() and makes up the steps between.
// Tests drive it the same way over an in-memory pipe.
class KxDirectStack : public KxDirectText, public KxDirectHex, public KxIf::Interface
{
public:
    enum Status { Disconnected = 0, Connected = 1, Identified = 2 };

    // Transport results of this stack (negative: failures on the way).
    enum TransportResult : qint32 {
        // A hex request was sent DefaultResendLimit + 1 times without an answer.
        ResultNoAnswer = -5,
        // The request could not be written to the line.
        ResultWriteFailed = -6,
    };

    static constexpr quint16 InterfaceDevice = 0;
    static constexpr quint16 SerialDevice = 1;
    static constexpr quint32 DefaultBaudRate = 0xFFFFFFFFu;
    static constexpr quint8 FirstPingTicks = KxDirectKeepAlive::FirstPingTicks;
    static constexpr quint8 KeepAliveTicks = KxDirectKeepAlive::KeepAliveTicks;
    static constexpr quint8 LinkLossTicks = KxDirectKeepAlive::LinkLossTicks;
    // The largest payload that fits one set frame.
    static constexpr int MaxSetPayload = (TxBufferSize - 11) / 2;

    explicit KxDirectStack(quint8 interfaceId, bool firstPing = true,
                           quint8 firstPingDelay = FirstPingTicks);
    ~KxDirectStack() override;
    // Its parts keep pointers back to it.
    KxDirectStack(const KxDirectStack&) = delete;
    KxDirectStack& operator=(const KxDirectStack&) = delete;

    void start();
    void stop();
    void tick() override;
    // How many 100 ms steps from now the first one that acts comes; 0 when
    // none would. The steps before it only count down, so a driver may
    // sleep until then and make them up when it wakes.
    int ticksToNextDue() const;

    // Bytes from the line: to the frame handler, or to the tunnel while open.
    void receive(const quint8* bytes, qsizetype length);
    void receiveByte(quint8 byte);

    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    Status status() const { return mStatus; }
    int identificationStep() const { return mIdentity.step(); }
    quint16 productId() const { return mIdentity.productId(); }
    quint32 appVersion() const { return mIdentity.appVersion(); }
    quint64 serialNumber() const { return mIdentity.serialNumber(); }
    quint32 capabilities() const { return mIdentity.capabilities(); }
    bool tunnelOpen() const { return mTunnel.isOpen(); }
    // The line speed in use; 0 is the default 19200.
    quint32 currentBaudRate() const { return mLineSpeed.current(); }

    static const char* statusName(Status status);

protected:
    // Whoever drives the line.
    virtual void description(const char*& name, unsigned char& length) = 0;
    // DefaultBaudRate stands for 19200; the stack alone knows no other.
    virtual bool setBaudRate(unsigned rate);
    virtual bool baudRateSupported(unsigned rate);

    // The driver's report of a write that failed after the pipe took it.
    void lineWriteFailed();

    void frameReceived(bool valid) override;
    bool textItemUpdate(unsigned short registerId, const Variant& value,
                        VariantTypes type) override;
    void hexItemUpdate(const HexMessage* message) override;
    void hexReady() override;
    bool freeLineBeforeReport(quint16 registerId) const override;
    void hexErrorNotify(HexError error) override;
    int requestNotify(Notify request) override;
    void hexRequestFailed(unsigned char command, quint16 registerId, Failure reason) override;
    int hexResendLimit() const override;

    void setStatus(Status status);

private:
    void publish(quint16 deviceId, quint16 registerId, const quint8* data, int length,
                 qint32 result = KxIf::Message::Ok);
    void ctrl(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode, quint32 tag = 0);
    void activity();
    // What each part may ask of the stack.
    KxDirectIdentity::Link identityLink();
    KxDirectKeepAlive::Link keepAliveLink();
    KxDirectQuirks::Link quirksLink();
    KxDirectValueCache::Link valueCacheLink();
    KxDirectLineSpeed::Link lineSpeedLink();
    KxDirectTunnel::Link tunnelLink();
    KxDirectInterfaceDevice::Link interfaceLink();
    KxDirectReadGate::Link readGateLink();
    KxDirectRequests::Link requestsLink();

    Status mStatus = Disconnected;
    KxDirectAnswerFlags mAnswerFlags;

    KxDirectIdentity mIdentity;
    KxDirectKeepAlive mKeepAlive;
    KxDirectQuirks mQuirks;
    KxDirectValueCache mValues;
    KxDirectLineSpeed mLineSpeed;
    KxDirectTunnel mTunnel;
    KxDirectInterfaceDevice mInterface;
    KxDirectReadGate mReadGate;
    KxDirectRequests mRequests;
};
