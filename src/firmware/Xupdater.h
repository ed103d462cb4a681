#pragma once

#include "firmware/XupDataPackets.h"
#include "firmware/XupFile.h"
#include "firmware/XupRegisterWatch.h"
#include "firmware/XupResult.h"

#include <QtCore/QtGlobal>

#include <deque>
#include <string>
#include <vector>

// Updates one device from one .xup file over register access. It has no
// I/O of its own: requests leave through the handler, the device's
// notifications come back through notifyEvt(), and the host drives tick()
// every 100 ms and reports baud-rate changes. One register is watched at a
// time, with a time-out counted in ticks.
class Xupdater
{
public:
    enum UpdateState : quint8 {
        NotUpdating = 0,
        LocatingProduct = 1,
        GettingVersionInfo = 2,
        LookingForInstances = 3,
        UpdatingInstances = 4,
        VerifyingVersion = 5,
        UpdateNotNeeded = 6,
        UpdateSuccessful = 7,
        UpdateFailed = 8,
        Invalid = 255,
    };
    enum EchoMode : quint8 { Info = 0, Warning = 1, Error = 2 };
    using KxregErr = bool;

    class CbHandler
    {
    public:
        virtual void xupdaterSetKxreg(quint16 reg, const quint8* data, quint16 len) = 0;
        virtual void xupdaterGetKxreg(quint16 reg) = 0;
        virtual void xupdaterChangeBaudRate(quint32 baud) = 0;
        virtual std::string xupdaterGetProductName(quint16 productId) = 0;
        virtual void xupdaterEnded(Xup::Result result) = 0;
        virtual void xupdaterProgress(UpdateState state, float total, float instanceProgress,
                                      quint8 instance) = 0;
        virtual void xupdaterEcho(EchoMode mode, std::string text) = 0;
        virtual ~CbHandler() = default;
    };

    // This engine's own version, against which a file's minimum updater
    // version is checked.
    static constexpr const char* OwnVersion = "1.0.9";

    explicit Xupdater(CbHandler& handler);

    Xup::Result start(XupFile& file, quint32 baudRate, quint16 maxBlockSize, bool forced);
    void notifyEvt(quint16 reg, const quint8* data, quint16 len, KxregErr err);
    void tick();
    void baudRateReply(bool confirmed, quint32 baud);
    void handleResult(const Xup::Result& result);

    // Restarts the current instance from its enable step (a device that
    // came back during the transfer).
    Xup::Result startInstanceUpdate();
    void requestKxregSet(quint16 reg, const quint8* data, quint16 len, quint16 timeoutTicks,
                         bool rearmOnReply, bool rearmOnRepeat);
    void requestKxregGet(quint16 reg);

    UpdateState state() const { return mState; }
    quint16 lastKxreg() const { return mWatch.reg(); }
    // The current instance, or 255 when there is none.
    quint8 currentInstance() const;
    int currentStartCount() const;

    static const char* stateText(quint8 state);

private:
    struct Xinstance
    {
        quint8 instance = 0;
        quint16 maxBlockSize = 0;
        quint8 state = 0; // 0 not checked, 1 update required, 2 up to date, 3 updated, 4 verified
        std::deque<XupFile::Block> blocks;
        unsigned totalBlocks = 0;
        int startCount = 0;
        int resendCount = 0;
    };

    Xup::Result kxregReply(quint16 reg, const quint8* data, quint16 len, KxregErr err);
    Xup::Result productIdCheck(const quint8* payload, KxregErr err);
    Xup::Result minVersionCheck(const quint8* payload, KxregErr err);
    Xup::Result instanceCheckFw(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result instanceCheckUdf(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result verifyUdf(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result verifyFw(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result instancePreCheckFwVer(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result instancePreCheckUdfVer(quint16 reg, const quint8* payload, KxregErr err);
    Xup::Result instanceUpdate(const quint8* ack, KxregErr err);
    Xup::Result dataAck(quint8 instanceByte, quint8 code, quint16 ackValue);
    bool nextInstanceCheck();
    bool nextInstanceVerify();
    bool nextInstanceUpdate();
    void nextUpdateData();
    void setState(UpdateState state);
    void updateProgress(float percent);
    void echo(const std::string& text);
    quint16 dataTimeout() const;
    Xinstance* current();
    std::string curText() const;

    CbHandler& mHandler;
    UpdateState mState = NotUpdating;
    XupFile* mFile = nullptr;
    bool mForced = false;
    std::vector<quint32> mBaudRates;
    quint32 mConfirmedBaud = 0;
    quint32 mRequestedBaud = 0;
    quint16 mMaxBlockSize = 0;
    std::vector<Xinstance> mInstances;
    size_t mCur = 0;
    XupRegisterWatch mWatch;
    Xup::Result mDeferredResult;
    quint16 mDeferredTicks = 0;
    quint8 mInstancesToUpdate = 0;
    XupDataPackets mPackets;
    quint16 mLastReport = 0xFFFF;
};
