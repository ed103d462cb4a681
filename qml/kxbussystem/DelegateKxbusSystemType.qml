import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// One row of the list of system types: name, description, the unit-count
// requirement while the row cannot be chosen, the type's waveform and a
// radio button in the list's exclusive group.
Item {
    id: root

    property ButtonGroup buttonGroup: null
    // The row's roles, empty outside a list.
    readonly property var _row: typeof model !== "undefined" && model ? model : ({})
    readonly property int _index: typeof index !== "undefined" ? index : -1
    readonly property bool selected: radio.checked

    function getSineIcon(type) {
        switch (type) {
        case "parallel":
            return "qrc:/theme/sine_single.svg"
        case "threePhase":
            return "qrc:/theme/sine_three_phase.svg"
        case "splitPhase120":
            return "qrc:/theme/sine_split_120.svg"
        case "splitPhase180":
            return "qrc:/theme/sine_split_180.svg"
        case "splitPhase180Auto":
            return "qrc:/theme/sine_split_180_auto.svg"
        case "splitPhase240":
            return "qrc:/theme/sine_split_240.svg"
        }
        return ""
    }

    width: parent ? parent.width : 0
    height: visible ? content.implicitHeight : 0

    ColumnLayout {
        id: content
        width: root.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                spacing: 2

                VLabel {
                    objectName: "typeName"
                    Layout.fillWidth: true
                    font.pixelSize: 14
                    font.bold: false
                    opacity: 0.83
                    text: root._row.name !== undefined ? root._row.name : ""
                }
                VLabel {
                    objectName: "typeDescription"
                    Layout.fillWidth: true
                    font.pixelSize: 12
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    visible: text !== ""
                    text: root._row.description !== undefined ? root._row.description : ""
                }
                VLabel {
                    objectName: "typeUnitsInfo"
                    Layout.fillWidth: true
                    font.pixelSize: 12
                    color: VStyle.errorTextColor
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    visible: !root.enabled
                    text: root._row.unitsInfo !== undefined ? root._row.unitsInfo : ""
                }
            }
            Image {
                objectName: "typeSine"
                Layout.preferredWidth: 60
                sourceSize.width: 60
                fillMode: Image.PreserveAspectFit
                source: root.getSineIcon(root._row.type)
            }
            RadioButton {
                id: radio
                objectName: "typeRadio"
                Layout.alignment: Qt.AlignVCenter
                Layout.rightMargin: 16
                ButtonGroup.group: root.buttonGroup
                // The row's button chooses; the keys go to it alone.
                focusPolicy: Qt.NoFocus
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            height: 1
            color: "black"
            opacity: 0.2
        }
    }

    VButton {
        objectName: "typeRowButton"
        anchors.centerIn: parent
        width: root.width - 32
        height: root.height
        topInset: 0
        bottomInset: 0
        flat: true
        background: Item {}
        onClicked: {
            if (root.ListView.view)
                root.ListView.view.currentIndex = root._index
            radio.checked = true
        }
    }
}
