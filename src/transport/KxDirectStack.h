#pragma once

#include "KxDirectHex.h"
#include "KxDirectLineSpeed.h"
#include "KxDirectQuirks.h"
#include "KxDirectText.h"
#include "KxDirectTunnel.h"
#include "KxIf.h"

#include <QtCore/QtGlobal>

// One serial device as a transport of the hub. Device 0 is the transport
// itself, device 1 the device on the line. The stack identifies the device
// (product id, versions, serial number, capabilities), answers requests from
// what it already holds (identity, every value of the text blocks) without
// line traffic and through hex get/set frames otherwise, publishes what the
// device reports, keeps the link alive and notices its loss. Its parts do
// the rest: the product quirks, the line-speed change (device 0's line-speed
// register) and the tunnel that lends the raw line to a requester.
//
// It knows no port: a driver feeds received bytes to receive(), supplies
// txData, description and the line-speed operations and calls tick() every
// 100 ms. Tests drive it the same way over an in-memory pipe.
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
    static constexpr quint8 FirstPingTicks = 32;
    static constexpr quint8 KeepAliveTicks = 50;
    static constexpr quint8 LinkLossTicks = 125;
    // The largest payload that fits one set frame.
    static constexpr int MaxSetPayload = (TxBufferSize - 11) / 2;

    // The interface's own product id 0xFEFE, as the product-id register carries it.
    static const quint8 mIfProdId[4];

    explicit KxDirectStack(quint8 interfaceId, bool firstPing = true,
                           quint8 firstPingDelay = FirstPingTicks);
    ~KxDirectStack() override;
    // Its parts keep pointers back to it.
    KxDirectStack(const KxDirectStack&) = delete;
    KxDirectStack& operator=(const KxDirectStack&) = delete;

    void start();
    void stop();
    void tick() override;

    // Bytes from the line: to the frame handler, or to the tunnel while open.
    void receive(const quint8* bytes, qsizetype length);
    void receiveByte(quint8 byte);

    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    Status status() const { return mStatus; }
    int identificationStep() const { return mStep; }
    quint16 productId() const { return quint16(mProdIdValue[1] | mProdIdValue[2] << 8); }
    quint32 appVersion() const;
    quint64 serialNumber() const { return mSerialNumber; }
    quint32 capabilities() const { return mCapabilities; }
    bool tunnelOpen() const { return mTunnel.isOpen(); }
    // The line speed in use; 0 is the default 19200.
    quint32 currentBaudRate() const { return mLineSpeed.current(); }

    static const char* statusName(Status status);
    // The serial number as 11 base-36 digits.
    static QByteArray serialText(quint64 number);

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
    void hexErrorNotify(HexError error) override;
    int requestNotify(Notify request) override;
    void hexRequestFailed(unsigned char command, quint16 registerId, Failure reason) override;
    int hexResendLimit() const override;

    void setStatus(Status status);
    void setProdId(unsigned short id);
    void setAppVersion(unsigned version);
    void setUdfVersion(unsigned version, bool flag);
    void setVeId(const char* text, unsigned char length);

private:
    void publish(quint16 deviceId, quint16 registerId, const quint8* data, int length,
                 qint32 result = KxIf::Message::Ok);
    void ctrl(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode, quint32 tag = 0);
    void activity();
    bool udfFlag() const { return mUdfVerValue[3] & 0x01; }
    bool takesPings() const { return !(mCapabilities & 0x04) || (mCapabilities & 0x01); }
    bool takesHex() const { return !(mCapabilities & 0x04); }
    // What each part may ask of the stack.
    KxDirectQuirks::Link quirksLink();
    KxDirectLineSpeed::Link lineSpeedLink();
    KxDirectTunnel::Link tunnelLink();
    // Device 0's own registers; false for one it does not have.
    bool interfaceValue(quint16 registerId, const quint8*& data, int& length);
    // An identity register's value as the stack holds it, and the result
    // to give with it; -1 for a register that is no identity register.
    int identityValue(quint16 registerId, quint8 (&buffer)[11], qint32& result) const;
    bool answerIdentity(quint16 registerId);
    void identifyOverHex(const HexMessage& message);
    void runIdentitySetter(const HexMessage& message);
    // Sends a requester's get/set; a write failure is answered here.
    bool requesterSent(bool sent, quint16 answerRegister);

    // 0 when the driver disabled the first ping.
    quint8 mFirstPingDelay;

    Status mStatus = Disconnected;
    int mStep = 0;

    quint8 mProdIdValue[4] = {0x00, 0xFF, 0xFF, 0xFE};
    quint8 mAppVerValue[4] = {0x00, 0xFF, 0xFF, 0xFF};
    quint8 mUdfVerValue[4] = {0xFF, 0xFF, 0xFF, 0xFE};
    quint64 mSerialNumber = 0;
    quint32 mCapabilities = 0;

    quint8 mLinkLoss = 0;
    quint8 mKeepAlive = 0;

    KxDirectQuirks mQuirks;
    KxDirectLineSpeed mLineSpeed;
    KxDirectTunnel mTunnel;
};
