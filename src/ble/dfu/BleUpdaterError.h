#pragma once

#include <QtCore/QObject>

// The outcome of a Bluetooth firmware update, as the updaters report it.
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
