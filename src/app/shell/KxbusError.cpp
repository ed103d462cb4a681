#include "app/shell/KxbusError.h"

#include <QtCore/QCoreApplication>

namespace {

const char* textFor(int code)
{
    switch (code) {
    case 1:
        return QT_TRANSLATE_NOOP("KxbusError", "Device switched off");
    case 2:
        return QT_TRANSLATE_NOOP("KxbusError", "Mixed old/new JD2");
    case 3:
        return QT_TRANSLATE_NOOP("KxbusError", "Expected devices error");
    case 4:
        return QT_TRANSLATE_NOOP("KxbusError", "No other device detected");
    case 5:
        return QT_TRANSLATE_NOOP("KxbusError", "Overvoltage on AC-out");
    case 6:
        return QT_TRANSLATE_NOOP("KxbusError", "DDC program error");
    case 7:
        return QT_TRANSLATE_NOOP("KxbusError", "ZI.Var BMS without assistant");
    case 8:
        return QT_TRANSLATE_NOOP("KxbusError", "Ground relay test failed");
    case 10:
        return QT_TRANSLATE_NOOP("KxbusError", "System time sync error");
    case 11:
        return QT_TRANSLATE_NOOP("KxbusError", "Grid relay test fault");
    case 12:
        return QT_TRANSLATE_NOOP("KxbusError", "Config mismatch with 2nd mcu");
    case 14:
        return QT_TRANSLATE_NOOP("KxbusError", "Device transmit error");
    case 16:
        return QT_TRANSLATE_NOOP("KxbusError", "Awaiting configuration or dongle missing");
    case 17:
        return QT_TRANSLATE_NOOP("KxbusError", "Phase master missing");
    case 18:
        return QT_TRANSLATE_NOOP("KxbusError", "Overvoltage has occurred");
    case 19:
        return QT_TRANSLATE_NOOP("KxbusError", "Slave does not have AC input!");
    case 22:
        return QT_TRANSLATE_NOOP("KxbusError", "Device can't be slave");
    case 24:
        return QT_TRANSLATE_NOOP("KxbusError", "System protection initiated");
    case 25:
        // The misspelling is the catalogue key the translations use.
        return QT_TRANSLATE_NOOP("KxbusError", "Firmware incompatibiltiy");
    case 26:
        return QT_TRANSLATE_NOOP("KxbusError", "Internal error");
    case 128:
        return QT_TRANSLATE_NOOP("KxbusError", "Failing relay test prevents connection");
    default:
        return QT_TRANSLATE_NOOP("KxbusError", "ZI.Var error");
    }
}

} // namespace

KxbusError::KxbusError(QObject* parent) : QObject(parent) {}

QString KxbusError::getDescription(int errorNumber) const
{
    return QLatin1Char('#') + QString::number(errorNumber) + QLatin1Char(' ') +
           QCoreApplication::translate("KxbusError", textFor(errorNumber));
}
