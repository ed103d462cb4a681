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

    FileChooser {
        id: loadDialog
        kind: "kxbusSettings"
        title: qsTr("Please select the settings file")
        nameFilters: ["*.zido"]
        onChosen: (fileUrl, path) => {
            if (busSettings.mqtt)
                busSettings.mqtt.writeKxBusConfig(busSettings.bindPrefix, fileUrl)
            writeButton.visible = false
        }
    }

    FileChooser {
        id: saveDialog
        property url settingsLocation
        kind: "kxbusSettings"
        title: qsTr("Save settings")
        fileMode: FileDialog.SaveFile
        nameFilters: ["*.zido"]
        onChosen: (fileUrl, path) => {
            console.log("saving kxbus settings from,", settingsLocation, "to", fileUrl)
            FileHandler.moveFile(settingsLocation, fileUrl)
            writeButton.visible = true
            saveButton.visible = false
        }
        onRejected: saveButton.visible = true
    }
}
