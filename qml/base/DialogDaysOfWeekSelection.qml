import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Any number of entries of a list of strings. `selected` is changed in place
// and announces nothing; placers assign it afresh before each opening.
VDialog {
    id: root

    property alias model: listView.model
    readonly property var currentItem: listView.model ? listView.model[listView.currentIndex] : undefined
    property alias currentIndex: listView.currentIndex
    property alias description: descriptionLabel.text
    property var selected: []

    function getSelected() {
        return selected
    }

    height: Math.min(VStyle.windowHeight - 10, descriptionLabel.height + listView.contentHeight + 24 + 96)
    width: Math.min(VStyle.windowWidth - 40, 320)
    padding: 0

    footer: DialogButtonBox {
        standardButtons: Dialog.Ok | Dialog.Cancel
    }

    ColumnLayout {
        spacing: 8
        height: root.height - 96
        width: root.width - 16

        VLabel {
            id: descriptionLabel
            objectName: "descriptionLabel"
            text: ""
            visible: text !== ""
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
        }

        ListColumn {
            id: listView
            objectName: "listView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 8
            Layout.bottomMargin: root.height <= 150 ? 0 : 24
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            // Up and Down go from entry to entry, Space ticks one.
            delegate: CheckDelegate {
                required property int index
                required property var modelData
                readonly property bool listRow: true

                objectName: "dayCheck" + index
                // A delegate takes no keys of its own accord.
                focusPolicy: Qt.StrongFocus
                width: listView.width
                spacing: 8
                text: modelData
                checked: root.selected.indexOf(index) !== -1
                onToggled: {
                    if (checked) {
                        root.selected.push(index)
                    } else {
                        const at = root.selected.indexOf(index)
                        if (at !== -1)
                            root.selected.splice(at, 1)
                    }
                }
            }
        }
    }
}
