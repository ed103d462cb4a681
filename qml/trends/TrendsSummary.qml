import QtQuick
import QtQuick.Layouts
import qml

// The day figures over the day chart: one cell per entry of the model, each
// with a caption, an optional icon, the figure and its unit. The callers
// format the figures; -9999 marks a missing one.
Item {
    id: root

    property alias dataModel: gridContent.model
    property int columns: 2
    property color backgroundColor: VStyle.backgroundSecondaryColor
    property double gridMargins: 8
    property real cellHeight: 35

    function figureText(value) {
        return Number(value) === -9999 ? "-" : String(value)
    }

    implicitHeight: gridView.height + 2 * gridMargins

    Rectangle {
        id: background
        anchors.fill: parent
        color: root.backgroundColor
        radius: 5
    }

    GridLayout {
        id: gridView
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: root.gridMargins
        columns: root.columns
        rowSpacing: 8

        Repeater {
            id: gridContent
            delegate: RowLayout {
                id: cell
                required property string title
                required property var value
                required property string unit
                required property string icon
                Layout.fillWidth: true
                Layout.maximumWidth: root.width / 3 - 3 * root.gridMargins
                Layout.preferredHeight: root.cellHeight

                Rectangle {
                    Layout.preferredWidth: 2
                    Layout.preferredHeight: content.height
                    radius: 2
                    color: VStyle.descriptionTextColor
                }
                Column {
                    id: content
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: cell.title
                        font.pixelSize: 12
                        color: VStyle.descriptionTextColor
                    }
                    Row {
                        spacing: 2
                        Image {
                            visible: cell.icon !== ""
                            width: visible ? 24 : 0
                            height: 18
                            sourceSize.width: 18
                            fillMode: Image.PreserveAspectFit
                            source: cell.icon
                        }
                        Text {
                            objectName: "figure"
                            anchors.bottom: parent.bottom
                            text: root.figureText(cell.value)
                            font.pixelSize: 14
                            font.bold: true
                            color: VStyle.descriptionTextColor
                        }
                        Text {
                            anchors.bottom: parent.bottom
                            text: cell.unit
                            font.pixelSize: 14
                            color: VStyle.descriptionTextColor
                        }
                    }
                }
            }
        }
    }
}
