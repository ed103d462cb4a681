#include "ble/dfu/BleUpdaterError.h"

#include "firmware/updaters/UpdaterErrorText.h"

#include <map>

namespace {

#define TR(text) QT_TRANSLATE_NOOP("BleUpdaterError", text)
#define TRY_AGAIN_OR_REPORT                                                                        \
    " Please try again. If you are still having problems, send a service report to Tamselo "       \
    "Energy."

const std::map<int, const char*>& errors()
{
    static const std::map<int, const char*> table = {
        {BleUpdaterError::NoError, TR("No error.")},
        {BleUpdaterError::FileError,
         TR("Error reading file. Make sure you are using a valid update file.")},
        {BleUpdaterError::NoTamseloService, TR("Tamselo BLE service not found. Please try again.")},
        {BleUpdaterError::NoDfuService, TR("Dfu BLE service not found. Please try again.")},
        {BleUpdaterError::UnexpectedDisconnect,
         TR("The product disconnected unexpectedly. Perhaps the bond information is no longer "
            "valid. Please try again.")},
        {BleUpdaterError::WriteError,
         TR("Communication Error. A write to the device failed. Plese try again.")},
        {BleUpdaterError::NotInBootloader,
         TR("The product did not activate its bootloader although is should have. Please try "
            "again.")},
        {BleUpdaterError::NoDisconnect,
         TR("The product did not disconnect although it should. Please try again.")},
        {BleUpdaterError::KxServiceTimeout,
         TR("Timeout waiting for access to the Tamselo BLE service.  Please try again.")},
        {BleUpdaterError::DfuServiceTimeout,
         TR("Timeout waiting for access to the Dfu BLE service.  Please try again.")},
        {BleUpdaterError::ResponseTimeout,
         TR("Timeout waiting for a response. Perhaps a pairing dialog is shown?  Please try "
            "again.")},
        {BleUpdaterError::StartDfuWrittenTimeout,
         TR("Timeout while writing to product. Perhaps a pairing dialog is shown?  Please try "
            "again.")},
        {BleUpdaterError::DeviceNotFound,
         TR("Device was no longer found. Perhaps out of range?  Please try again.")},
        {BleUpdaterError::NotInApplication,
         TR("The product did not start the new firmware.  Please try again. If you are still "
            "having problems, send a service report to Tamselo Energy.")},
        {BleUpdaterError::FirmwareNotForProduct,
         TR("Could not start updating, firmware is not for this product. Please make sure you "
            "selected a valid update file and try again.")},
        {BleUpdaterError::DfuOpcodeNotSupported,
         TR("An internal error occured (Opcode not supported)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuRequestedEncryptionNotSupported,
         TR("The requested encryption is not supported by the product." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuDataSizeExceedsLimit,
         TR("An internal error occured (Data size exceeds limits)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuFlashError,
         TR("The product could not store the firmware in its memory." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuCrcError,
         TR("An internal error occured (CRC error)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuDataLengthError,
         TR("An internal error occured (Data length error)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuNotAllowed,
         TR("An internal error occured (Not allowed)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuMessageDataLengthError,
         TR("An internal error occured (Unexpected data length)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuWrongData,
         TR("An internal error occured (Unsupported data)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuVersionMismatch,
         TR("An internal error occured (Version mismatch)." TRY_AGAIN_OR_REPORT)},
        {BleUpdaterError::DfuDowngradeNotAllowed,
         TR("This firmware is too old, make sure you have the latest version and try again.")},
    };
    return table;
}

#undef TRY_AGAIN_OR_REPORT
#undef TR

} // namespace

QString BleUpdaterError::getDescription(int error)
{
    return updaterErrorText("BleUpdaterError", "B%1 ", errors(),
                            QT_TRANSLATE_NOOP("BleUpdaterError", "Unknown error occurred."), error);
}
