import QtQuick
import qml

// A duration the device keeps in hours, edited in minutes: the shown value
// is rounded to the device's hundredths, the written one is the exact
// fraction.
SettingItemTimer {
    maximumTime: 1440

    function getValueConversion(val) {
        return val === undefined || val === null ? undefined : Math.round(Number(val) * 100) / 100 * 60
    }

    function setValueConversion(val) {
        return Number(val) / 60
    }
}
