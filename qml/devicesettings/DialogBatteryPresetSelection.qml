import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Picks one row of a list model by its `name` role. The placer reads
// currentIndex or currentItem on accepted; -1 / undefined means no row was
// taken, since OK is always enabled.
VDialog {
    id: root

    property alias model: list.model
    property alias currentIndex: list.currentIndex
    readonly property var currentItem: rowAt(list.currentIndex, list.count)

    function rowAt(index, count) {
        if (!list.model || index < 0 || index >= count)
            return undefined;
        if (typeof list.model.get === "function")
            return list.model.get(index);
        return Array.isArray(list.model) ? list.model[index] : undefined;
    }

    // Up and Down take the row above or below, as in a desktop list of
    // choices, and bring it into sight.
    function _step(from, by) {
        const to = list.stepFocus(from, by)
        if (to >= 0)
            list.currentIndex = to
    }

    standardButtons: Dialog.Cancel | Dialog.Ok
    padding: 0

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: VStyle.dividerLineColor
        }

        ListColumn {
            id: list
            objectName: "presetList"

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 200
            Layout.minimumWidth: 300
            Layout.preferredHeight: 200
            Layout.preferredWidth: 300
            clip: true
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            delegate: RadioButton {
                id: choice

                required property int index
                required property string name

                x: 16
                width: list.width - x
                spacing: 24
                text: name
                checked: index === list.currentIndex
                onClicked: list.currentIndex = index
                Keys.onUpPressed: root._step(index, -1)
                Keys.onDownPressed: root._step(index, 1)

                // Return answers with the row that has the keys.
                function commit() {
                    list.currentIndex = index
                    return true
                }

                // Preset names are typed by users: never let them render as markup.
                contentItem: VLabel {
                    leftPadding: choice.indicator && !choice.mirrored
                                 ? choice.indicator.width + choice.spacing : 0
                    rightPadding: choice.indicator && choice.mirrored
                                  ? choice.indicator.width + choice.spacing : 0
                    text: choice.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: VStyle.dividerLineColor
        }
    }
}
