import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import qml

// The user finds the unit whose LEDs blink and taps its position; the slide
// then shows the automatic assignment of the last unit, the write, the
// system reset and the finished installation with "Finish".
SlideKxbusSystemConfig {
    id: root

    // The wizard's: nrOfUnits, systemType, unconfiguredModel, assigningLastUnit,
    // resetSent, systemConfiguredAndReset, isPositionConfigured(),
    // getPosName(), assignPosition(), topFragment height and colour, close().
    property alias unconfiguredListViewModel: stack.model
    property bool doneAndCompleted: false
    readonly property int unitsLeft: stack.model ? stack.model.count : 0
    readonly property string phase: systemConfiguredAndReset ? "completed"
                                  : handshakeFailed ? "failed"
                                  : assigningLastUnit ? "auto-assigning"
                                  : unitsLeft > 0 ? "assigning"
                                  : resetSent ? "resetting" : "writing"
    // Bindings that call it follow the units' short ids it reads.
    function _configured(i) {
        return isPositionConfigured(i)
    }

    topFragment.height: topFragmentNormalHeight
    topFragment.color: topFragmentColor

    Image {
        id: wood
        objectName: "woodImage"
        parent: root.topFragment
        width: parent.width
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/theme/wood_background.svg"
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    Item {
        id: positionRow
        objectName: "positionRow"
        parent: root.topFragment
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: systemConfiguredAndReset ? wood.height - completed.height - 85 - 5 : 28
        width: 85 * nrOfUnits + 16 * Math.max(0, nrOfUnits - 1)
        height: 85
        Behavior on anchors.topMargin {
            NumberAnimation {
                duration: 350
                onRunningChanged: {
                    if (!running && systemConfiguredAndReset)
                        wood.opacity = 1
                }
            }
        }

        Row {
            spacing: 16
            Repeater {
                model: nrOfUnits
                IconDorvaSysConfig {
                    id: positionIcon
                    objectName: "position" + index
                    width: 85
                    configured: root._configured(index)
                    // The data cable to the next position: down from under
                    // this icon, across to a quarter into the next one, up
                    // to it again.
                    Item {
                        id: cable
                        objectName: "cable" + index
                        z: -1
                        visible: index < nrOfUnits - 1
                        readonly property real topY: positionIcon.height * 0.94
                        readonly property real startX: positionIcon.width * 0.35 - 1
                        readonly property real endX: positionIcon.width + 16 + positionIcon.width * 0.25
                        property color cableColor: root._configured(index) && root._configured(index + 1)
                                                   ? "#4585c5" : "#696969"
                        Behavior on cableColor { ColorAnimation { duration: 500 } }
                        Rectangle { x: cable.startX; y: cable.topY; width: 2; height: 10; color: cable.cableColor }
                        Rectangle { x: cable.startX; y: cable.topY + 8; width: cable.endX - cable.startX; height: 2; color: cable.cableColor }
                        Rectangle { x: cable.endX - 2; y: cable.topY; width: 2; height: 10; color: cable.cableColor }
                    }
                    Repeater {
                        // The wires into the cable duct.
                        model: [[0.25, 0.94, 20, "black"], [0.35, 0.94, 20, "black"], [0.45, 0.94, 20, "black"],
                                [0.58, 0.90, 20, "black"], [0.65, 0.91, 30, "red"], [0.775, 0.91, 30, "black"]]
                        Rectangle {
                            z: -1
                            x: positionIcon.width * modelData[0] - 1.5
                            y: positionIcon.height * modelData[1]
                            width: 3
                            height: modelData[2]
                            color: modelData[3]
                            opacity: root.doneAndCompleted ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 250 } }
                        }
                    }
                }
            }
        }
    }

    ListView {
        id: stack
        objectName: "unconfiguredStack"
        parent: root.topFragment
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: 100
        width: count > 0 ? 101 + (count - 1) * 101 * 0.2 : 0
        orientation: ListView.Horizontal
        layoutDirection: Qt.RightToLeft
        interactive: false
        spacing: -0.8 * 101
        visible: count > 0
        model: ListModel {}
        Behavior on width { NumberAnimation { duration: 250 } }
        delegate: Item {
            width: 101
            height: 101
            z: index
            IconDorvaSysConfig {
                id: stacked
                width: 100
                flashLeds: index === stack.count - 1
            }
            DropShadow {
                anchors.fill: stacked
                source: stacked
                color: "#50000000"
                radius: 6
                samples: 13
                spread: 0.6
                horizontalOffset: 1
                verticalOffset: 1
                z: -1
            }
        }
    }

    Image {
        id: completed
        objectName: "completedImage"
        parent: root.topFragment
        z: 2
        width: parent.width
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        anchors.bottom: wood.bottom
        source: "qrc:/theme/kxbus_system_wizard_completed.svg"
        opacity: wood.opacity
        Behavior on opacity {
            NumberAnimation {
                duration: 500
                onRunningChanged: {
                    if (!running && completed.opacity === 1)
                        root.doneAndCompleted = true
                }
            }
        }
    }

    ColumnLayout {
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        component Fading: VLabel {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            visible: opacity > 0
        }

        Fading {
            objectName: "assignTitle"
            font.pixelSize: 18
            font.bold: false
            opacity: root.phase === "assigning" ? 0.83 : 0
            text: qsTr("Assign blinking unit")
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        ColumnLayout {
            objectName: "progressGroup"
            visible: (assigningLastUnit || root.unitsLeft === 0) && !systemConfiguredAndReset
                     && !handshakeFailed
            Layout.fillWidth: true

            Fading {
                objectName: "autoAssigning"
                font.pixelSize: 18
                opacity: assigningLastUnit ? 0.83 : 0
                text: qsTr("Auto assigning remaining unit")
                Behavior on opacity { NumberAnimation { duration: 450 } }
            }
            Fading {
                objectName: "writingText"
                font.pixelSize: 18
                opacity: root.unitsLeft === 0 && !systemConfiguredAndReset ? 0.83 : 0
                text: resetSent ? qsTr("Resetting system") : qsTr("Writing configuration")
                Behavior on opacity { NumberAnimation { duration: 450 } }
            }
            SweepingProgressBar {
                objectName: "writeProgress"
                Layout.fillWidth: true
                Layout.margins: 16
                opacity: (root.unitsLeft === 0 && !systemConfiguredAndReset) || assigningLastUnit ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
            }
        }
        Fading {
            objectName: "assignInstruction"
            font.pixelSize: 14
            opacity: root.phase === "assigning" ? 0.63 : 0
            text: systemType === "parallel"
                  ? qsTr("Check which unit has its LEDs blinking and assign to it one of the listed roles.")
                  : qsTr("Check which unit has its LEDs blinking and assign it the correct phase.")
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Fading {
            objectName: "handshakeFailedText"
            font.pixelSize: 14
            opacity: root.phase === "failed" ? 0.83 : 0
            text: qsTr("The units did not report the new configuration in time. Close the setup, check the cables and try again.")
        }
        IconFont {
            visible: opacity > 0
            opacity: root.doneAndCompleted ? 1 : 0
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
            name: "check_circle"
            size: 64
            color: "#119a48"
            Behavior on opacity { NumberAnimation { duration: 1000 } }
        }
        Fading {
            objectName: "completedTitle"
            font.pixelSize: 18
            opacity: root.doneAndCompleted ? 0.83 : 0
            text: qsTr("ZI.Var system configuration completed")
            Behavior on opacity { NumberAnimation { duration: 1000 } }
        }
        Fading {
            font.pixelSize: 14
            opacity: root.doneAndCompleted ? 0.83 : 0
            text: qsTr("Press finish to continue.")
            Behavior on opacity { NumberAnimation { duration: 1000 } }
        }
        Item {
            visible: (systemConfiguredAndReset || handshakeFailed || root.unitsLeft > 0) && !assigningLastUnit
            Layout.fillWidth: true
            Layout.fillHeight: true

            Row {
                objectName: "positionButtons"
                anchors.centerIn: parent
                height: 90
                spacing: 16
                opacity: !systemConfiguredAndReset && !resetSent && !assigningLastUnit && !handshakeFailed ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
                Repeater {
                    model: nrOfUnits
                    VButton {
                        objectName: "positionButton" + index
                        anchors.verticalCenter: parent.verticalCenter
                        text: getPosName(index + 1)
                        enabled: !root._configured(index)
                        onClicked: assignPosition(index + 1)
                    }
                }
            }
            VButton {
                objectName: "assignFinish"
                visible: root.doneAndCompleted || root.phase === "failed"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                text: root.phase === "failed" ? qsTr("Close") : qsTr("Finish")
                onClicked: close()
            }
        }
    }
}
