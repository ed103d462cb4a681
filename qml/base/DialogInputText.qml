import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// One line of text with OK and Cancel. Stores nothing: the placer loads
// `text` before it opens the dialog (or on `aboutToShow`) and reads it back
// on `accepted`. The field has the keys, its text selected, from open() on.
VDialog {
    id: root

    property alias text: textField.text
    property alias textItem: textField
    property alias description: descriptionLabel.text
    // Plain text unless the placer's own description holds markup: a
    // description may carry a user's or a device's name.
    property alias descriptionFormat: descriptionLabel.textFormat
    property alias placeholderText: textField.placeholderText
    default property alias content: column.children
    property int minWidth: 300
    property int maxWidth: 360
    property int preferedWidth: Math.trunc(Math.min(VStyle.windowWidth - 40, maxWidth))

    standardButtons: Dialog.Ok | Dialog.Cancel
    columnSpacing: 0
    width: VStyle.useLargeScreenLayout ? preferedWidth : Math.max(minWidth, preferedWidth)
    contentWidth: column.width
    contentHeight: column.height
    // It has the keys whenever the dialog opens, also when a placer opens it
    // again while it is still closing (a wrong password): the field then
    // never stops being visible, and the focus may have stayed with the OK
    // button that was clicked.
    entry: textField

    // Beneath the column: only presses that nothing in the column takes reach
    // it, and they take the focus away from the field.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            textField.focus = false
            mouse.accepted = false
        }
    }

    ColumnLayout {
        id: column
        spacing: 16
        width: root.availableWidth
        // The hidden label still counts; the spacing does not. What a placer
        // adds below the field counts in full, spacing and all, or it would
        // lie under the buttons.
        height: _added ? implicitHeight + (descriptionLabel.visible ? 0 : descriptionLabel.height)
                       : descriptionLabel.height + textField.height

        readonly property bool _added: {
            for (let i = 2; i < children.length; ++i) {
                if (children[i].visible)
                    return true
            }
            return false
        }

        VLabel {
            id: descriptionLabel
            objectName: "descriptionLabel"
            text: ""
            textFormat: Text.PlainText
            visible: text !== ""
            elide: Text.ElideRight
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            Layout.minimumWidth: 180
            Layout.fillWidth: true
        }

        TextField {
            id: textField
            objectName: "textField"
            Layout.fillWidth: true
            selectByMouse: true
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor

            onVisibleChanged: {
                if (visible && VStyle.isDesktop)
                    textField.forceActiveFocus()
                else
                    descriptionLabel.forceActiveFocus()
            }
            onActiveFocusChanged: {
                if (activeFocus && VStyle.isDesktop)
                    selectAll()
            }
        }
    }
}
