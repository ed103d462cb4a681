import QtQuick
import QtQuick.Layouts
import qml

// What the user can do on the update page, from the bottom of the page: pick
// another file (debug builds), keep and write back a bus system's settings
// around a gateway's update, start the update, and leave once it has ended.
ColumnLayout {
    id: buttons

    property string bindPrefix: ""
    property int productId: 0
    property var stackView: null
    // The name filter of the device's update files.
    property string fileExtension: "*"
    property bool showFileChoice: false
    property bool isDemoPage: false
    // The portal controller of an update behind a gateway.
    property var mqtt: null
    property bool isMqttUpdate: false
    property bool isKxbusUpdate: false
    property bool deviceConnected: false
    // False keeps the Update button disabled.
    property bool updateAllowed: true
    property bool updateTriggered: false
    property bool showContinue: false

    readonly property alias fileDialog: fileChoice.dialog
    readonly property alias saveKxbusSettingsDialog: busSettings.saveDialog
    readonly property alias saveKxbusSettingsButton: busSettings.saveButton
    readonly property alias writeKxbusSettingsButton: busSettings.writeButton

    signal fileChosen(string file)
    signal updateClicked()
    signal continueClicked()

    spacing: 0

    FirmwareUpdateFileChoice {
        id: fileChoice
        Layout.fillWidth: true
        visible: buttons.showFileChoice
        enabled: !buttons.isDemoPage
        fileExtension: buttons.fileExtension
        bindPrefix: buttons.bindPrefix
        productId: buttons.productId
        stackView: buttons.stackView
        onFileChosen: (file) => buttons.fileChosen(file)
    }
    FirmwareUpdateBusSettings {
        id: busSettings
        Layout.fillWidth: true
        bindPrefix: buttons.bindPrefix
        mqtt: buttons.mqtt
    }
    // The texts keep the page's translation context, which they were
    // translated under.
    VButton {
        objectName: "updateButton"
        Layout.fillWidth: true
        readonly property bool gatewayBusy: buttons.isMqttUpdate && buttons.mqtt !== null && buttons.mqtt.isBusy === true
        visible: !buttons.updateTriggered
        enabled: !buttons.isDemoPage && buttons.updateAllowed && (buttons.deviceConnected || buttons.isKxbusUpdate)
                 && !gatewayBusy
        text: !buttons.isKxbusUpdate && (!buttons.deviceConnected || gatewayBusy)
              ? qsTranslate("PageFirmwareUpdate", "Please wait") : qsTranslate("PageFirmwareUpdate", "Update")
        onClicked: buttons.updateClicked()
    }
    VButton {
        objectName: "continueButton"
        Layout.fillWidth: true
        visible: buttons.showContinue
        text: qsTranslate("PageFirmwareUpdate", "Continue")
        onClicked: buttons.continueClicked()
    }
}
