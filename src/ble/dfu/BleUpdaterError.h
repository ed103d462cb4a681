#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The codes with which the Bluetooth updaters end an update, and the text
// the firmware update page shows for one: "B<code> " and the translated
// text. Codes from 96 on are 95 plus the status byte of a boot-loader
// response.
class BleUpdaterError : public QObject
{
    Q_OBJECT
public:
    enum Error : quint8 {
        NoError = 0,
        FileError = 1,
        NoTamseloService = 2,
        NoDfuService = 3,
        UnexpectedDisconnect = 4,
        WriteError = 5,
        NotInBootloader = 6,
        NoDisconnect = 7,
        KxServiceTimeout = 8,
        DfuServiceTimeout = 9,
        ResponseTimeout = 10,
        StartDfuWrittenTimeout = 11,
        DeviceNotFound = 12,
        NotInApplication = 13,
        FirmwareNotForProduct = 14,
        DfuOpcodeNotSupported = 96,
        DfuRequestedEncryptionNotSupported = 97,
        DfuDataSizeExceedsLimit = 98,
        DfuFlashError = 99,
        DfuCrcError = 100,
        DfuDataLengthError = 101,
        DfuNotAllowed = 102,
        DfuMessageDataLengthError = 103,
        DfuWrongData = 104,
        DfuVersionMismatch = 105,
        DfuDowngradeNotAllowed = 106,
    };
    Q_ENUM(Error)

    // The first code of the boot loader's statuses: status s is code s + 95.
    static constexpr int DfuStatusBase = 95;

    explicit BleUpdaterError(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString description(int error) const { return getDescription(error); }
    static QString getDescription(int error);
};
