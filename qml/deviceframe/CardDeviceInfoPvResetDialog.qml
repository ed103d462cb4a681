import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Resetting a solar charger's PV short protection: offered only while the
// battery voltage is in range and the protection is no longer active, and
// only once the user confirms that the PV array is disconnected. Made for
// one showing; it goes when closed.
VMessageDialog {
    id: pvDialog

    objectName: "pvResetDialog"
    destructive: true
    // The solar charger's PV short-relay item: its bits say whether the
    // relay may be reset now, and 0x07 resets it.
    property var relay: null
    readonly property int bits: relay !== null && relay.valid ? Number(relay.value) : 0
    readonly property bool inRange: relay !== null && (bits & 0x04) === 0
    readonly property bool stillActive: relay !== null && (bits & 0x08) !== 0
    readonly property bool canReset: inRange && !stillActive

    function _updateOk() {
        var ok = standardButton(Dialog.Ok)
        if (ok) {
            ok.text = "RESET"
            ok.enabled = pvBox.checked && canReset
        }
    }

    title: qsTr("Reset PV short protection")
    standardButtons: canReset ? Dialog.Ok | Dialog.Cancel : Dialog.Cancel
    text: [qsTr("This Solar Charger is equipped with a protection that prevents an internal fault to result in a battery over voltage. Once activated, the PV Input terminals are shorted together internally by a latching relay. ")
        + qsTr("See <a href='%1'>documentation</a> for more information.")
              .arg("https://" + Utils.shortLinkHost + "/TamseloConnect-pv-short-reset"),
        stillActive ? qsTr("<b>WARNING: Solar Charger must be power cycled before performing the reset.</b>")
                    : inRange ? qsTr("<b>WARNING: Disconnect the PV array before doing the reset.</b>")
                              : qsTr("<b>WARNING: Battery voltage is out of range. Voltage at the charger's battery terminals must be within 10V and 15V.</b>"),
        stillActive ? qsTr("To power cycle and reset the protection, disconnect the Solar Charger from the PV array and battery, then power it again through its battery terminals with a 12V battery or power supply.")
                    : inRange ? qsTr("Resetting the relay with PV connected can damage the relay contacts.")
                              : qsTr("Connect the MPPT to a 12V battery or power supply and make sure the battery voltage reported by the charger is within the specified range.")].join("<br><br>")
    onStandardButtonsChanged: _updateOk()
    onAboutToShow: _updateOk()
    onAccepted: {
        if (inRange)
            relay.setValue(0x07)
    }
    onClosed: {
        pvBox.checked = false
        destroy()
    }

    CheckBox {
        id: pvBox
        objectName: "pvAcknowledgeBox"
        text: qsTr("I have disconnected the PV array")
        visible: pvDialog.canReset
        enabled: pvDialog.canReset
        font.pixelSize: VStyle.isDesktop ? 14 : 15
        opacity: enabled ? 0.87 : 0.3
        Layout.leftMargin: 20
        onCheckedChanged: pvDialog._updateOk()
        onVisibleChanged: pvDialog._updateOk()
    }
}
