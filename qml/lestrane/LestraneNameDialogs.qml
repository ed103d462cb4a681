import QtQuick
import qml

// The name and group dialogs of one channel page: an empty text clears the
// custom name or the group, so the channel falls back to the device's name
// and to the ungrouped section.
Item {
    id: root

    property var channel: null
    readonly property alias nameDialog: _nameDialog
    readonly property alias groupDialog: _groupDialog

    function _text(item) {
        return item && item.valid && item.value !== undefined && item.value !== null ? String(item.value) : ""
    }

    DialogInputText {
        id: _nameDialog
        objectName: "nameDialog"
        width: 250
        title: qsTr("Name")
        placeholderText: qsTr("Custom name")
        textItem.maximumLength: 32
        onAboutToShow: text = root._text(root.channel.customName)
        onAccepted: root.channel.customName.setValue(text)
    }
    DialogInputText {
        id: _groupDialog
        objectName: "groupDialog"
        width: 250
        title: qsTr("Group")
        placeholderText: qsTr("Group name")
        textItem.maximumLength: 32
        onAboutToShow: text = root._text(root.channel.group)
        onAccepted: root.channel.group.setValue(text)
    }
}
