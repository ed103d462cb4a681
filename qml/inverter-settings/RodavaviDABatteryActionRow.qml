import QtQuick
import QtQuick.Layouts
import qml

// A row that only offers a button; the settings lock still guards it.
SettingItem {
    id: actionRow

    property string buttonText: ""
    signal buttonClicked

    acceptMouseEvents: false
    locked: _lock !== null && item !== null && _lock.settingLocked(item.bind) === true

    VButton {
        Layout.preferredHeight: 40
        Layout.minimumWidth: 80
        text: actionRow.buttonText
        background: Rectangle {
            radius: 4
            color: VStyle.buttonBackgroundColor
        }
        contentItem: VLabel {
            text: actionRow.buttonText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: VStyle.titleTextColor
        }
        onClicked: actionRow.buttonClicked()
    }
}
