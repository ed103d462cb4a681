import QtQuick
import QtQuick.Controls
import qml

// The steps a user confirms before a bus system is updated through a
// gateway. Each step is a fresh opening of the same dialog; from the second
// on, OK waits for the acknowledgement. Accepting the last asks the owner to
// start the update.
VMessageDialog {
    id: root

    property int step: 0
    property bool reopen: false
    readonly property alias acknowledged: ackBox.checked

    signal updateAndMigrate()

    readonly property var titles: [
        qsTr("Remote firmware update"),
        qsTr("Confirm understanding of this procedure"),
        qsTr("Make sure to switch off PV Inverters"),
        qsTr("Confirm NQ Device is not powered by the Inverter"),
        qsTr("ZI.Var BMS and remote control panel specifics"),
        qsTr("Confirm understanding of risks")
    ]
    readonly property var texts: [
        qsTr("This operation must only be carried out by Tamselo-trained Engineers, Installers and Dealers, and must not be attempted by system Owners and Users."),
        qsTr("The inverter/charger is the heart of a Tamselo power system. Before continuing, make sure to fully understand each step. The first stage consists of 5 steps:")
        + "<br><br>"
        + qsTr("1. The new firmware file is uploaded to the NQ Device.") + "<br>"
        + qsTr("2. The configuration is retrieved from the ZI.Var system.") + "<br>"
        + qsTr("3. The inverter is switched off and its firmware is updated. Be aware that there will be no AC power available.")
        + "<br>" + qsTr("Also the internet connection might be lost, in case the router is powered by the inverter. Which is OK, this update has been designed to remotely update an Off-grid system.") + "<br>"
        + qsTr("4. After the firmware update is completed, the settings will be reset to defaults and, to prevent overcharging, the charge current will be set to zero amps, and then the inverter is switched on again.") + "<br>"
        + qsTr("5. The internet connection will be re-established (in case it was lost) and the new settings template is retrieved from the system.") + "<br>"
        + "<br>" + qsTr("At this moment the first stage is complete. Open the provided file by double-clicking it in the Tamselo bus system configuration tool on your computer. The tool converts the settings to the new firmware version and shows a pop-up when anything needs double checking. Close the tool when finished; it then asks you to store the file.")
        + "<br><br>" + qsTr("Last stage: on the QPN portal, open Remote configuration in the device list of the installation and upload the settings there with its Upload feature. This restores the charge current."),
        qsTr("This section applies only to systems that have a PV Inverter installed on the AC output. Also known as AC-Coupled solar. After the firmware update, there will be no PV Inverter Assistant installed.<br><br>To make sure no overcharging occurs, disable the PV Inverter. For example by disconnecting its solar input, or if it has an on/off switch: switch it off. Alternatively, perform the firmware update when the sun is down, in the evening or night. Or when the battery is far from fully charged."),
        qsTr("To be able to remotely update the firmware of the ZI.Var system, it is important that the NQ Device is not powered by the inverter."),
        qsTr("A ZI.Var inverter or inverter/charger cannot be updated while a ZI.Var BMS or the Tamselo remote control panel is connected to the ZI.Var network. Error 734, saying that the update cannot be done with the panel or the ZI.Var BMS connected, will then be shown during the process; no settings or firmware are altered at that time and the system remains operational.")
        + "<br><br>" + qsTr("To update such a system remotely, someone on site must first temporarily unplug the RJ-45 connection on the ZI.Var BMS and on the remote control panel. The inverter switches off when that is done, and the NQ device then loses power, so it may need an alternate power supply."),
        qsTr("Be aware that in case something goes wrong, however unlikely, it might be necessary to send someone on site to restore the system.")
    ]

    objectName: "DialogRemoteKxBusFwUpdate"
    title: titles[step]
    text: texts[step]
    standardButtons: Dialog.Ok | Dialog.Cancel
    closePolicy: Popup.NoAutoClose
    modal: true

    // Asked by the buttons' bindings: OK only with the tick from step 1 on.
    function _updateOk() {
        enableOkButton(step === 0 || ackBox.checked)
    }

    onStepChanged: _updateOk()
    onAboutToShow: _updateOk()

    onAccepted: {
        if (step < 5) {
            reopen = true
            return
        }
        reopen = false
        updateAndMigrate()
    }

    onRejected: {
        step = 0
        reopen = false
        ackBox.checked = false
    }

    onClosed: {
        if (!reopen)
            return
        reopen = false
        step = step + 1
        ackBox.checked = false
        open()
    }

    CheckBox {
        id: ackBox
        objectName: "ackBox"
        visible: root.step >= 1
        text: qsTr("I understand and I would like to continue.")
        onCheckedChanged: root._updateOk()
    }
}
