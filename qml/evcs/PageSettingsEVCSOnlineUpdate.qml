import QtQuick
import QtQuick.Layouts
import qml

// Debug builds only: drives the station's own online update (the station
// fetches the firmware itself) and shows what it reports.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSOnlineUpdate"

    property string bindPrefix: ""
    readonly property var _fw: items && items.firmwareUpdate ? items.firmwareUpdate : null
    readonly property var _check: _fw && _fw.checkStatus.valid && Array.isArray(_fw.checkStatus.value)
                                  ? _fw.checkStatus.value : [-1, -1, "", ""]
    readonly property int checkStatusCode: Number(_check[0])
    readonly property int checkErrorCode: Number(_check[1])
    readonly property string checkVersion: _check[2] !== undefined && _check[2] !== null ? String(_check[2]) : ""
    readonly property string checkReleaseNotes: _check[3] !== undefined && _check[3] !== null ? String(_check[3]) : ""
    readonly property int updateStatusCode: _number(_fw ? _fw.updateStatus : null)
    readonly property int updateErrorCode: _number(_fw ? _fw.updateErrorCode : null)
    readonly property int updateProgress: _number(_fw ? _fw.updateProgress : null)
    readonly property int toVersionUpdater: items && items.toVersionUpdater !== undefined ? Number(items.toVersionUpdater) : 0
    readonly property bool isOnlineUpdateAvailable: checkStatusCode === 2
    readonly property int onlineFirmwareVersion: Utils.getIntFwVersionFromFloatString(checkVersion)
    readonly property bool isOnlineVersionBigger: onlineFirmwareVersion >= toVersionUpdater
    readonly property bool useOnlineUpdate: isOnlineUpdateAvailable && isOnlineVersionBigger
    property bool usingOnlineUpdate: false

    function _number(item) {
        return item && item.valid && item.value !== undefined && item.value !== null ? Number(item.value) : -1
    }

    function _version(v) {
        var hex = Number(v).toString(16)
        while (hex.length < 6)
            hex = "0" + hex
        return v + " = 0x" + hex
    }

    function _yesNo(b) {
        return b ? "YES" : "NO"
    }

    title: qsTr("Update firmware")

    ItemsGroup {
        headerText: qsTr("Check")

        SettingItem {
            objectName: "requestRow"
            name: qsTr("Checks status")
            acceptMouseEvents: false
            VButton {
                objectName: "requestButton"
                text: qsTr("REQUEST")
                Layout.minimumWidth: 100
                enabled: root._fw !== null
                onClicked: root._fw.check.setValue(1)
            }
        }
        SettingItemText {
            name: "is Online Update Available"
            text: root._yesNo(root.isOnlineUpdateAvailable)
        }
        SettingItemText {
            name: "Online FW Version"
            text: root._version(root.onlineFirmwareVersion)
        }
        SettingItemText {
            name: "Built-in FW Version"
            text: root._version(root.toVersionUpdater)
        }
        SettingItemText {
            name: "is Online Version Bigger than built-in"
            text: String(root.isOnlineVersionBigger)
        }
        SettingItemText {
            name: "is Online Update preferred"
            text: root._yesNo(root.useOnlineUpdate)
        }
        SettingItemText {
            objectName: "checkDebugRow"
            name: "DEBUG"
            text: ". StatusCode (%1)<br>".arg(root.checkStatusCode) + ". ErrorCode (%1)<br>".arg(root.checkErrorCode)
                  + ". Version (%1)<br>".arg(Utils.escapeHtml(root.checkVersion))
                  + ". ReleaseNotesLength (%1)<br>".arg(root.checkReleaseNotes.length)
        }
    }

    ItemsGroup {
        headerText: qsTr("Update")

        SettingItem {
            objectName: "startRow"
            name: qsTr("Update")
            acceptMouseEvents: false
            VButton {
                objectName: "startButton"
                text: qsTr("START")
                Layout.minimumWidth: 100
                enabled: root._fw !== null
                onClicked: {
                    root.usingOnlineUpdate = true
                    root._fw.update.setValue(1)
                }
            }
        }
        SettingItemText {
            name: "isUsingOnlineUpdate"
            text: root._yesNo(root.usingOnlineUpdate)
        }
        SettingItemText {
            name: "DEBUG"
            text: ". StatusCode (%1)<br>".arg(root.updateStatusCode) + ". ErrorCode (%1)<br>".arg(root.updateErrorCode)
                  + ". Progress (%1)<br>".arg(root.updateProgress)
        }
    }
}
