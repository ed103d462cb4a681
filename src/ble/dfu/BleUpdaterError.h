#pragma once

#include <QtCore/QObject>

// Why a Bluetooth firmware update ended; 0 is success. The number travels in
// the status word of the update's acknowledgement, so the values are fixed.
class BleUpdaterError
{
    Q_GADGET
public:
    enum Error : quint8 {
        NoError = 0,
        FileError = 1,
        NoKxService = 2,
        NoDfuService = 3,
        UnexpectedDisconnect = 4,
        NotInBootloader = 6,
    };
    Q_ENUM(Error)
};
