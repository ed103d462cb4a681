import QtQuick
import qml

// The inverter settings of the inverters with a built-in solar charger:
// mode (with charger only), AC output and ECO mode; the charging and
// low-battery rows are on the battery page.
PageSettingsAlvestInverter {
    solarFamily: true
}
