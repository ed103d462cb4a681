import QtQuick
import qml

// The frame of a bus unit's settings sub-page: the unit page that opened it
// gives the unit number, the DC voltage class, the help texts and the
// "not supported" dialog; rows write their item at once.
DeviceSettingsPage {
    id: root

    // The unit settings page that pushed this one.
    property var unitPage: null
    readonly property int deviceId: unitPage ? unitPage.deviceId : 0
    readonly property int voltageScale: unitPage ? unitPage.voltageScale : 1
    readonly property bool isInverterCharger: unitPage !== null && unitPage.isInverterCharger === true
    readonly property bool demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    function path(setting) {
        return Utils.path(bindPrefix, "/Devices/" + deviceId + "/Settings/" + setting)
    }

    // A description link "more" opens the help text of `key` under `title`.
    function openHelp(link, title, key) {
        if (String(link) !== "more") {
            Utils.openLinkInBrowser(link)
            return
        }
        if (unitPage && unitPage.popupPage && unitPage.helpTexts)
            unitPage.popupPage.open(title, unitPage.helpTexts[key])
    }

    function settingNotSupported() {
        if (unitPage && unitPage.settingNotSupported)
            unitPage.settingNotSupported.open()
    }
}
