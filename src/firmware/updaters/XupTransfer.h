#pragma once

#include "firmware/formats/XupFile.h"
#include "firmware/formats/XupResult.h"
#include "firmware/updaters/XupDataPackets.h"
#include "firmware/updaters/XupInstances.h"

#include <QtCore/QtGlobal>

#include <functional>
#include <vector>

// The transfer of one instance after the other: enable, begin, the data
// packets with their resends, and end, each answered on the acknowledgement
// register. The data may go at a faster line rate: from the fastest rate
// the file lists down to one the host confirms, back to the first rate
// before the end.
class XupTransfer
{
public:
    // What the transfer asks of the updater that owns it.
    struct Link
    {
        std::function<void(quint16 reg, const quint8* data, quint16 len, quint16 timeoutTicks,
                           bool rearmOnReply, bool rearmOnRepeat)>
            set;
        // 0: back to the rate the update started at.
        std::function<void(quint32 baud)> changeBaudRate;
        std::function<void(float percent)> progress;
        // The last instance to update took its end.
        std::function<void()> done;
    };

    XupTransfer(XupInstances& instances, Link link);

    // The rates at or below `baudRate` that the data may go at, slowest
    // first; none keeps the current rate.
    void begin(const XupFile& file, std::vector<quint32> baudRates, quint16 maxBlockSize);

    // Enables the next instance that needs the update; false when none does.
    bool next();
    // An acknowledgement: the register, the instance byte and the code.
    Xup::Result acknowledged(const quint8* ack, bool err);

    // A faster rate was asked for and not yet confirmed or refused.
    bool raisingRate() const { return mRequestedBaud != 0; }
    void rateConfirmed() { sendData(); }
    // Tries the next slower rate, and the current one after the last.
    void rateRefused();
    // The first rate is back: the end follows.
    void rateRestored();
    // The update failed; the rate goes back without sending more.
    void abandonRate() { mRequestedBaud = 0; }

private:
    Xup::Result dataAck(quint8 instanceByte, quint8 code, quint16 ackValue);
    void sendData();
    void sendEnd(XupInstances::Instance& instance);
    quint16 dataTimeout() const;

    XupInstances& mInstances;
    Link mLink;
    const XupFile* mFile = nullptr;
    std::vector<quint32> mBaudRates;
    quint32 mRequestedBaud = 0;
    quint16 mMaxBlockSize = 0;
    XupDataPackets mPackets;
};
