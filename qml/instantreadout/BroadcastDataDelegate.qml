import QtQuick
import QtQuick.Layouts
import qml

// One row of the instant-readout block: a marker line, the value's icon and
// text and, unfolded, its name above. The block gives the fold state, its
// flow's width and its disconnecting flag, and hears when a value arrives
// after a disconnection.
RowLayout {
    id: root

    enum ValueTypes {
        Value = 0,
        Warning = 1,
        Alarm = 2,
        Error = 3,
        PreAlarm = 4
    }

    property alias bind: ownItem.bind
    readonly property ZUdiItem _own: ownItem
    property string name
    property string icon
    property bool show: item ? item.valid : false
    property var value: item ? item.value : undefined
    property string text: item ? item.text : ""
    property int valueType: BroadcastDataDelegate.ValueTypes.Value
    property int numberOfValues: 1
    property int valueIndex: 0

    property string foldState: "folded"
    property real flowWidth: width
    property bool disconnecting: false
    // The first defined value after a disconnection ends it for the block.
    signal disconnectEnded()

    readonly property bool _notification: valueType !== BroadcastDataDelegate.ValueTypes.Value
    // The own item is the default itself, not a binding to it, so that a
    // set can adjust it through grouped settings (item.unit: "V").
    property ZUdiItem item: ZUdiItem {
        id: ownItem
    }

    function getLineColor() {
        switch (valueType) {
        case BroadcastDataDelegate.ValueTypes.Warning:
        case BroadcastDataDelegate.ValueTypes.PreAlarm:
            return "#008080"
        case BroadcastDataDelegate.ValueTypes.Alarm:
            return "#FE8D01"
        case BroadcastDataDelegate.ValueTypes.Error:
            return "#FF0000"
        }
        return VStyle.normalTextColor
    }

    function setText(newText) {
        text = newText
    }

    function _takeLineColor(animated) {
        lineColorAnimation.stop()
        if (!show) {
            line.color = VStyle.normalTextColor
            return
        }
        const target = getLineColor()
        if (!animated || !_notification) {
            line.color = target
            return
        }
        lineColorAnimation.to = target
        lineColorAnimation.start()
    }

    // A hidden row also gives up its width: a flow notices a row hiding or
    // showing only while the flow itself is on screen, but a change of size
    // at any time. The list hides itself for a moment when it comes back,
    // just as a page lets go of the device.
    readonly property bool shown: show && !disconnecting

    spacing: 4
    height: 24
    width: shown ? implicitWidth : 0
    visible: shown
    state: foldState

    onValueChanged: {
        if (value !== undefined && disconnecting)
            disconnectEnded()
    }
    onShowChanged: _takeLineColor(false)
    onValueTypeChanged: _takeLineColor(true)
    Component.onCompleted: _takeLineColor(false)

    Item {
        id: markerCell
        objectName: "markerCell"
        Layout.fillHeight: true
        Layout.alignment: Qt.AlignBottom
        Layout.topMargin: 4
        Layout.preferredWidth: root._notification ? 16 : 2

        Rectangle {
            id: line
            objectName: "markerLine"
            radius: 5
            opacity: 0.53
            height: parent.height
            width: root.show ? markerCell.width : 2

            Behavior on width {
                SequentialAnimation {
                    PauseAnimation { duration: 400 }
                    NumberAnimation { duration: 250 }
                }
            }
            ColorAnimation {
                id: lineColorAnimation
                target: line
                property: "color"
                duration: 1200
            }
        }

        Rectangle {
            objectName: "counter"
            width: 12
            height: 12
            radius: 6
            anchors.horizontalCenter: line.horizontalCenter
            anchors.top: line.top
            anchors.topMargin: 2
            color: VStyle.cardBackgroundColor
            visible: root.numberOfValues > 1 && line.width === 16
            opacity: visible ? 0.53 : 0

            Behavior on opacity { NumberAnimation { duration: 250 } }

            VLabel {
                objectName: "counterLabel"
                anchors.centerIn: parent
                font.pixelSize: 10
                text: root.valueIndex + 1
            }
        }
    }

    ColumnLayout {
        spacing: 2
        Layout.alignment: Qt.AlignBottom
        Layout.fillWidth: true
        visible: root.show

        VLabel {
            id: nameLabel
            objectName: "nameLabel"
            text: root.name
            font.pixelSize: 12
            opacity: 0
            visible: opacity > 0
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        RowLayout {
            id: textLine
            objectName: "textLine"
            spacing: 4
            // As wide as its text, so a long one ("Konstantspannung") takes
            // the room that short neighbours leave in the flow; cut only when
            // it is wider than the whole flow.
            Layout.preferredWidth: Math.min(implicitWidth, Math.max(0, root.flowWidth - markerCell.width
                                                                      - root.spacing - Layout.rightMargin))
            Layout.rightMargin: 12

            Image {
                id: iconImage
                objectName: "icon"
                source: root.icon
                visible: root.icon !== ""
                sourceSize.width: 14
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                fillMode: Image.PreserveAspectFit
                opacity: VStyle.isDark() ? 1 : 0.75
                layer.enabled: VStyle.isDark()
                // Compiled with the program: a graphical-effects module
                // would load the run-time shader compiler with the first
                // device's readout.
                layer.effect: ShaderEffect {
                    property real brightness: 0.2
                    fragmentShader: "readouticonbrighten.frag.qsb"
                }
            }

            VLabel {
                objectName: "textLabel"
                text: root.text
                opacity: 0.87
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    states: [
        State {
            name: "folded"
            PropertyChanges { target: root; height: 24 }
            PropertyChanges { target: nameLabel; opacity: 0 }
        },
        State {
            name: "unfolded"
            PropertyChanges { target: root; height: 36 }
            PropertyChanges { target: nameLabel; opacity: 0.53 }
        }
    ]
    transitions: [
        Transition {
            from: "folded"
            to: "unfolded"
            SequentialAnimation {
                NumberAnimation { target: root; property: "height"; duration: 250 }
                NumberAnimation { target: nameLabel; property: "opacity"; duration: 150 }
            }
        },
        Transition {
            from: "unfolded"
            to: "folded"
            SequentialAnimation {
                NumberAnimation { target: nameLabel; property: "opacity"; duration: 150 }
                NumberAnimation { target: root; property: "height"; duration: 250 }
            }
        }
    ]
}
