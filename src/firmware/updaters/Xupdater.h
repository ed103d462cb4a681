#pragma once

#include "firmware/formats/XupFile.h"
#include "firmware/formats/XupResult.h"
#include "firmware/updaters/XupInstances.h"
#include "firmware/updaters/XupProgress.h"
#include "firmware/updaters/XupRegisterWatch.h"
#include "firmware/updaters/XupState.h"
#include "firmware/updaters/XupTransfer.h"
#include "firmware/updaters/XupVersionChecks.h"

#include <QtCore/QtGlobal>

#include <string>
#include <vector>

// Updates one device from one .xup file over register access. It has no
// I/O of its own: requests leave through the handler, the device's
// notifications come back through notifyEvt(), and the host drives tick()
// every 100 ms and reports baud-rate changes. One register is watched at a
// time, with a time-out counted in ticks. The checks, the transfer and the
// progress reports are parts of their own over one table of instances;
// this class runs the states and routes the replies between them.
class Xupdater : public XupState
{
public:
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
    quint8 currentInstance() const { return mInstances.currentNumber(); }
    int currentStartCount() const { return mInstances.currentStartCount(); }

private:
    Xup::Result kxregReply(quint16 reg, const quint8* data, quint16 len, KxregErr err);
    // Every instance took its end: those still to check are checked, then
    // the updated ones verified.
    void transferDone();
    void startVerify();
    void setState(UpdateState state);
    void updateProgress(float percent) { mProgress.update(mState, percent); }

    CbHandler& mHandler;
    UpdateState mState = NotUpdating;
    XupFile* mFile = nullptr;
    quint32 mConfirmedBaud = 0;
    XupRegisterWatch mWatch;
    Xup::Result mDeferredResult;
    quint16 mDeferredTicks = 0;
    XupInstances mInstances;
    XupProgress mProgress;
    XupVersionChecks mChecks;
    XupTransfer mTransfer;
};
