import QtQuick
import QtQuick.Controls
import qml

// The round engine-charger button on the converter's state widget. It shows
// on firmware that offers emergency charging and stays clickable while a
// charge cannot start, so the dialog can say why.
ToolButton {
    id: root

    // The device page's item set; found by name in the page's scope.
    property var deviceItems: typeof items !== "undefined" ? items : null
    readonly property var _control: deviceItems ? deviceItems.emergency_charge.emergencyChargeControl : null
    readonly property bool isEnabled: _control !== null && _control.valid && (Number(_control.value) & 2) !== 0
    readonly property alias dialog: emergencyDialog

    width: 45
    height: 45
    hoverEnabled: true
    anchors.left: parent ? parent.left : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.leftMargin: 5
    anchors.topMargin: 8
    visible: _control !== null && _control.valid
    opacity: isEnabled ? 1.0 : 0.2

    background: Rectangle {
        radius: width / 2
        color: VStyle.buttonDevicePageColor
        border.width: 1
        border.color: VStyle.buttonBorderColor
        opacity: root.pressed ? 0.5 : root.hovered ? 0.8 : 1.0
    }
    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: 32
            sourceSize.width: 32
            fillMode: Image.PreserveAspectFit
            source: "qrc:/theme/ic_engine_charger.svg"
            opacity: root.enabled ? 1.0 : 0.2
        }
    }

    onClicked: emergencyDialog.open()

    DialogEmergencyCharge {
        id: emergencyDialog
        objectName: "emergencyChargeDialog"
        items: root.deviceItems
    }
}
