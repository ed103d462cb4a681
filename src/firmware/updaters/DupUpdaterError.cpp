#include "firmware/updaters/DupUpdaterError.h"

#include "firmware/updaters/UpdaterErrorText.h"

namespace {

// Codes of the update runner (4, 10, 29) and of the serial update procedure.
const std::map<int, const char*>& dupErrors()
{
    static const std::map<int, const char*> table = {
        {0, QT_TRANSLATE_NOOP("DupUpdaterError", "No error")},
        {3, QT_TRANSLATE_NOOP("DupUpdaterError",
                              "No ZA.Vuravi product(s) found. Please check all the cable "
                              "connections and try again.")},
        // Also when the tunnel to the device cannot be opened.
        {10, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Error closing com port. Please check all the cable connections "
                               "and try again.")},
        {4, QT_TRANSLATE_NOOP("DupUpdaterError",
                              "Unknown error occurred. Try again and check the product settings "
                              "once updated.")},
        {20, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, no updatable product found. Please "
                               "check all the cable connections and try again.")},
        {26, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Communication lost. Product might be unusable. Please check "
                               "connection and power supply. Try again and check the product "
                               "settings once updated.")},
        {29, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, the firmware file is corrupt.")},
        {31, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Updating failed, product might be unusable. Try again and check "
                               "the product settings once updated.")},
        {32, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, entering boot mode failed. Try again "
                               "and check the product settings once updated.")},
        {33, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, the firmware file is not found. Please "
                               "check file location and access permissions. Make sure you "
                               "selected a valid update file and try again.")},
        {90, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, firmware is not for this product. "
                               "Please make sure you selected a valid update file and try "
                               "again.")},
        {91, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Could not start updating, unknown product found. Try again and "
                               "check the product settings once updated.")},
        {92, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Updating failed, erasing firmware failed. Product might be "
                               "unusable. Try again and check the product settings once "
                               "updated.")},
        {93, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Error starting firmware after updating. Please, power cycle the "
                               "product and if that does not help try updating again and check "
                               "the product settings once updated.")},
        {94, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Product updated successfully, but an error occurred reading the "
                               "previous settings. Check the product settings.")},
        {95, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Product updated successfully, but an error occurred restoring "
                               "the previous settings. Check the product settings.")},
        {96, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Updating failed, version mismatch. Power cycle the product and if "
                               "that does not help try updating again and check the product "
                               "settings once updated.")},
        {97, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Updater version not valid. Dup executable too old.")},
        {98, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Firmware file is not a valid dup file. Please make sure you "
                               "selected a valid update file and try again.")},
        {99, QT_TRANSLATE_NOOP("DupUpdaterError",
                               "Product updated successfully, but an error occurred restoring "
                               "the settings. Check the product settings.")},
        {100, QT_TRANSLATE_NOOP("DupUpdaterError",
                                "Cannot migrate settings because the application is not active.  "
                                "Manual action required (dup.exe --ignore_errors).")},
    };
    return table;
}

} // namespace

QString DupUpdaterError::getDescription(int code)
{
    return updaterErrorText("DupUpdaterError", "D%1 ", dupErrors(),
                            QT_TRANSLATE_NOOP("DupUpdaterError", "Unknown error occurred."), code);
}
