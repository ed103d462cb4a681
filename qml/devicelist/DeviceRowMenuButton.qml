import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The menu button of a device row (PIN reset, forgetting). Only rows that
// offer a menu make it, and the menu itself is made on first use.
ToolButton {
    id: menuButton

    // The row (a DeviceDelegate) whose actions the menu offers.
    property Item row: null
    property Menu rowMenu: null

    objectName: "menuButton"
    contentItem: IconFont {
        name: "more_vert"
        color: Material.color(Material.Grey)
    }
    onClicked: {
        if (!row)
            return
        if (!rowMenu)
            rowMenu = rowMenuComponent.createObject(menuButton)
        rowMenu.open()
    }

    Component {
        id: rowMenuComponent
        VMenu {
            y: parent ? parent.height : 0
            MenuItem {
                text: qsTr("Reset PIN code")
                height: visible ? 48 : 0
                visible: menuButton.row.showPinReset
                onTriggered: menuButton.row.resetPin()
            }
            MenuItem {
                text: qsTr("Forget")
                height: visible ? 48 : 0
                visible: menuButton.row.showForgetOption
                onTriggered: menuButton.row.forgetDevice()
            }
        }
    }
}
