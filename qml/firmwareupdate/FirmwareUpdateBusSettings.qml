import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import qml

// The bus system's settings around a gateway's update: saved to a file the
// user names once the gateway has read them, and written back from a file
// afterwards. The page shows each button when its step is due.
ColumnLayout {
    id: busSettings

    property string bindPrefix: ""
    // The portal controller that reads and writes the settings.
    property var mqtt: null
    readonly property alias saveButton: saveButton
    readonly property alias writeButton: writeButton
    readonly property alias saveDialog: saveDialog

    spacing: 0

    VButton {
        id: saveButton
        objectName: "saveKxbusSettingsButton"
        Layout.fillWidth: true
        visible: false
        text: qsTr("Save settings")
        onClicked: saveDialog.open()
    }
    VButton {
        id: writeButton
        objectName: "writeKxbusSettingsButton"
        Layout.fillWidth: true
        visible: false
        text: qsTr("Write config")
        onClicked: loadDialog.open()
    }

    FileDialog {
        id: loadDialog
        title: qsTr("Please select the settings file")
        nameFilters: ["*.zido"]
        onAccepted: {
            if (busSettings.mqtt)
                busSettings.mqtt.writeKxBusConfig(busSettings.bindPrefix, selectedFile)
            writeButton.visible = false
        }
    }

    FileDialog {
        id: saveDialog
        property url settingsLocation
        title: qsTr("Save settins")
        fileMode: FileDialog.SaveFile
        nameFilters: ["*.zido"]
        onAccepted: {
            console.log("saving kxbus settings from,", settingsLocation, "to", selectedFile)
            FileHandler.moveFile(settingsLocation, selectedFile)
            writeButton.visible = true
            saveButton.visible = false
        }
        onRejected: saveButton.visible = true
    }
}
