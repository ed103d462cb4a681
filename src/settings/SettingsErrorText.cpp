/*
 * Turns a settings error code into the translated message for the user. One switch picks the text:
 * most cases leave "%1" in it and break out to the common end, which puts the code there. The two
 * texts with further placeholders fill them in and return at once.
 */
#include "settings/SettingsErrorText.h"

#include <TcWebHosts.h>

#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"

#include <QtCore/QLocale>

#include <cmath>

// A new message that needs nothing but the code can set `text` and break. A code without a case
// gets the default text, which doesn't show the number.
QString SettingsErrorText::describe(int code, qint64 fileBytes)
{
    QString text;
    switch (code) {
    case SettingsManager::NoError:
        text = tr("No error");
        break;
    case SettingsManager::WrongProduct:
        text = tr("#%1 Settings file not for this product");
        break;
    case SettingsManager::InvalidFile:
        text = tr("#%1 Invalid settings file");
        break;
    case SettingsManager::RestoreFailed:
        text = tr("#%1 Error restoring settings from file, check all settings");
        break;
    case SettingsManager::FileAppVersionIsOlder:
        // arg() replaces the lowest-numbered marker left, so the calls must keep this order: the
        // code for %1, then the host inside the link for %2.
        return tr("#%1 File created with an older TamseloConnect version. <br><br> To open this "
                  "settings file, first connect to the same type of product that was used to "
                  "create it. <br><br> For more information, as well as a possible solution to "
                  "open this file, <a "
                  "href=\"https://%2/manual/settings-files#older-files\">see "
                  "this section in the manual</a>.")
            .arg(code)
            .arg(QLatin1String(TcWebHosts::kWeb));

    case SettingsManager::FileAppVersionIsNewer:
        text = tr("#%1 File created with a newer TamseloConnect version, update first");
        break;
    case SettingsManager::FileFwNewerThanProduct:
        text = tr("#%1 File created for a newer firmware version, update your device firmware to "
                  "use this file");
        break;
    case SettingsManager::FileFwNewerThanBuiltin:
        text = tr("#%1 File created for an unsupported firmware version, update TamseloConnect");
        break;
    case SettingsManager::SettingsDefinitionNotFound:
        text = tr("#%1 Missing settings definition for this product");
        break;
    case SettingsManager::UnexpectedNumberOfDevices:
        text = tr("#%1 Number of connected devices or system setup doesn't match with the data "
                  "stored in the settings file.");
        break;
    case SettingsManager::FileNotWritten:
        text = tr("#%1 The settings file could not be written");
        break;
    case SettingsManager::DeviceLost:
        text = tr("#%1 The device stopped answering before the settings file was loaded");
        break;
    case SettingsManager::FileTooLarge: {
        // Tenths of a MiB, rounded up: a file just over the limit must not
        // read as the limit itself.
        const double tenths = std::ceil(double(qMax<qint64>(fileBytes, 0)) * 10 / (1 << 20));
        // With 1,048,577 bytes, one over 1 MiB, the tenths come to just above 10, are rounded up
        // to 11 and read as 1.1. A size left at -1 counts as 0. The limit is shifted down to whole
        // MiB.
        return tr("#%1 File too large: the file holds %2 MiB, a settings file may hold at most "
                  "%3 MiB")
            .arg(code)
            .arg(QLocale().toString(tenths / 10, 'f', 1))
            .arg(SettingsFile::MaxFileBytes >> 20);
    }
    default:
        return tr("Unknown error");
    }
    // The NoError text has no "%1", and arg() on a string without a marker logs a warning.
    return text.contains(QLatin1String("%1")) ? text.arg(code) : text;
}
