import QtQuick
import qml

// One cell of a lithium battery: the cell symbol with the cell's number and
// its voltage. Each tile binds its own item so it follows its cell alone.
Image {
    id: root

    property int cellNr: 0
    property string bindPrefix: ""
    readonly property alias voltage: cellVoltage

    width: 83
    source: "qrc:/theme/symbol_cell.svg"
    fillMode: Image.PreserveAspectFit
    sourceSize.width: width

    ZUdiItem {
        id: cellVoltage
        bind: Utils.path(root.bindPrefix, "/Dc/0/", root.cellNr, "/Voltage")
        unit: "V"
        decimals: 2
    }

    Item {
        anchors.fill: parent
        anchors.margins: 5

        VLabel {
            id: cellLabel
            objectName: "cellLabel"
            x: 5
            y: 3
            //: A battery cell
            text: qsTr("Cell %1").arg(root.cellNr + 1)
            font.pixelSize: 12
            opacity: 0.7
            color: VStyle.titleTextColor
        }
        VLabel {
            objectName: "cellVoltage"
            anchors.left: cellLabel.left
            anchors.top: cellLabel.bottom
            anchors.topMargin: 5
            horizontalAlignment: Text.AlignLeft
            text: cellVoltage.text
            font.pixelSize: 20
            color: VStyle.titleTextColor
        }
    }
}
