import QtQuick
import QtQuick.Controls
import com.tamselo.kxlib 1.0
import qml

// The errors a solar charger recorded on one day: a dash for none, else an
// orange disc with their count; a click on it lists their texts, the most
// recent first.
Item {
    id: root

    property string bindPrefix: ""
    property int day: 0
    property var items: null
    property ChargerError errorFormatter: ChargerError {}
    readonly property int lastError1: _code(1)
    readonly property int lastError2: _code(2)
    readonly property int lastError3: _code(3)
    readonly property int lastError4: _code(4)
    readonly property int numOfErrors: (lastError1 > 0) + (lastError2 > 0) + (lastError3 > 0) + (lastError4 > 0)
    readonly property var popup: _popup
    property var _popup: null

    // A day not read yet (or not held) has no errors.
    function _code(k) {
        var history = items ? items.history : null
        var item = history ? history["historyDay" + day + "LastError" + k] : null
        return item && item.valid ? Number(item.value) : 0
    }

    function openPopup() {
        if (numOfErrors <= 0)
            return
        if (!_popup)
            _popup = popupComponent.createObject(ring)
        _popup.open()
    }

    width: 80
    height: 18

    VLabel {
        objectName: "dash"
        anchors.centerIn: parent
        visible: root.numOfErrors === 0
        font.pixelSize: 32
        color: VStyle.titleTextColor
        text: "-"
    }

    Rectangle {
        id: ring
        objectName: "ring"
        visible: root.numOfErrors > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 3
        width: 18
        height: 18
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: "#80ff903d"

        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: width / 2
            color: VStyle.darkSafeAccent("#ff903d")
        }
        VLabel {
            objectName: "count"
            anchors.centerIn: parent
            font.pixelSize: 12
            font.bold: true
            color: VStyle.titleTextColor
            text: root.numOfErrors
        }
        MouseArea {
            anchors.fill: parent
            enabled: root.numOfErrors > 0
            onClicked: root.openPopup()
        }
    }

    Component {
        id: popupComponent

        Popup {
            x: ring.width / 2
            y: ring.height / 2
            margins: 15

            Column {
                Repeater {
                    model: [root.lastError1, root.lastError2, root.lastError3, root.lastError4]
                    delegate: Row {
                        required property int index
                        required property int modelData
                        objectName: "errorRow"
                        visible: root.numOfErrors > index
                        spacing: 6

                        VLabel {
                            width: 5
                            font.pixelSize: 12
                            color: "#4d438fd2"
                            opacity: 0.6
                            text: (index + 1) + "."
                        }
                        VLabel {
                            objectName: "errorText"
                            font.pixelSize: 12
                            font.bold: true
                            color: "#438fd2"
                            text: root.errorFormatter.description(modelData)
                        }
                    }
                }
            }
        }
    }
}
