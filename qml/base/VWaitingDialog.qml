import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Spinner with an optional line of text; the placer shows and hides it.
VDialog {
    id: root

    property alias text: waitingLabel.text

    width: 300

    contentItem: ColumnLayout {
        width: root.width

        RowLayout {
            Layout.fillWidth: true

            VBusyIndicator {
                id: spinner
                running: spinner.visible
            }

            ColumnLayout {
                Layout.fillWidth: true

                VLabel {
                    id: waitingLabel
                    objectName: "waitingLabel"
                    text: ""
                    wrapMode: Label.WrapAtWordBoundaryOrAnywhere
                    visible: text !== ""
                    Layout.fillWidth: visible
                }
            }
        }
    }
}
