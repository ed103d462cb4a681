import QtQuick
import QtQuick.Controls
import qml

// An inverter switches off while it updates: what that means for the loads
// depends on whether an AC input carries them, and the user confirms first.
PageFirmwareUpdate {
    id: root

    readonly property bool acInputConnected: activeInput.valid && Number(activeInput.value) !== 240
    readonly property alias updateWarning: updateWarning

    isProductSpecific: true
    onStartUpdateClicked: updateWarning.open()

    ZUdiItem {
        id: activeInput
        bind: Utils.path(root.bindPrefix, "/Ac/ActiveIn/ActiveInput")
    }

    VMessageDialog {
        id: updateWarning
        objectName: "updateWarning"
        title: ""
        text: root.acInputConnected
              ? qsTr("<b>Warning: The inverter will switch off during firmware update and all the loads will be powered by the AC input.</b><br><br>Do not disconnect the AC input to keep the loads powered.<br><br>Once the update is completed the inverter will resume its normal operation.")
              : qsTr("<b>Warning: The inverter will switch off during firmware update and all the loads connected to the AC output will shut down.</b><br><br>Connect the AC input to a reliable AC source if there is any critical load connected to the AC output of this inverter.<br><br>Once the update is completed the inverter will resume its normal operation.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            root.updateTriggered = true
            root.fwVersionFormat = root.product ? String(root.product.fwVersionFormat) : ""
            root.startUpdate()
        }
    }
}
