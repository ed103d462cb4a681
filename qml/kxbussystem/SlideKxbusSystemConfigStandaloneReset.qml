import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A single unit being set back to standalone operation, then the finished
// installation and "Finish". The reset is the wizard's; this slide waits for
// its systemConfiguredAndReset and offers no way out before it.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: nrOfUnits, systemConfiguredAndReset, product,
    // isPositionConfigured(), topFragment height and colour, close().
    readonly property bool doneAndCompleted: completedOpaciyAnimation.doneAndCompleted

    // No leave action: the wizard shows no leave button here.
    leaveAction: -1
    topFragment.height: topFragmentNormalHeight
    topFragment.color: topFragmentColor

    Image {
        id: completedImage
        objectName: "completedImage"
        parent: root.topFragment
        width: parent.width
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/theme/wood_background.svg"
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    Item {
        id: unitRow
        parent: root.topFragment
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: systemConfiguredAndReset
                           ? completedImage.height - completedTopImage.height - 90 : 28
        width: 85 * nrOfUnits + 16 * Math.max(0, nrOfUnits - 1)
        height: 85
        z: 1
        Behavior on anchors.topMargin {
            NumberAnimation {
                id: rowMove
                duration: 350
                onRunningChanged: {
                    if (!running && systemConfiguredAndReset)
                        completedImage.opacity = 1
                }
            }
        }

        Row {
            spacing: 16
            Repeater {
                model: nrOfUnits
                IconDorvaSysConfig {
                    width: 85
                    configured: true
                    Repeater {
                        // The wires into the cable duct.
                        model: [[0.25, 0.94, "black"], [0.35, 0.94, "black"], [0.45, 0.94, "black"],
                                [0.58, 0.90, "black"], [0.65, 0.90, "red"], [0.775, 0.94, "black"]]
                        Rectangle {
                            z: -1
                            x: parent.width * modelData[0] - 1.5
                            y: parent.height * modelData[1]
                            width: 3
                            height: 20
                            color: modelData[2]
                            opacity: root.doneAndCompleted ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 250 } }
                        }
                    }
                }
            }
        }
    }

    Image {
        id: completedTopImage
        objectName: "completedTopImage"
        parent: root.topFragment
        z: 2
        width: parent.width
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        anchors.bottom: completedImage.bottom
        source: "qrc:/theme/kxbus_system_wizard_completed.svg"
        opacity: completedImage.opacity
        Behavior on opacity {
            NumberAnimation {
                id: completedOpaciyAnimation
                property bool doneAndCompleted: false
                duration: 500
                onRunningChanged: {
                    if (!running && completedTopImage.opacity === 1)
                        doneAndCompleted = true
                }
            }
        }
    }

    ColumnLayout {
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        ColumnLayout {
            objectName: "busyGroup"
            visible: !systemConfiguredAndReset && !handshakeFailed
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            VLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: 18
                font.bold: false
                opacity: 0.83
                text: qsTr("Resetting to standalone")
            }
            SweepingProgressBar {
                objectName: "resetProgress"
                Layout.fillWidth: true
                Layout.margins: 16
            }
        }
        VLabel {
            objectName: "standaloneFailedText"
            visible: handshakeFailed && !systemConfiguredAndReset
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.83
            text: qsTr("The unit did not report the reset in time. Close the setup, check the cables and try again.")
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
        VLabel {
            objectName: "standaloneDoneTitle"
            visible: root.doneAndCompleted
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 18
            font.bold: false
            opacity: 0.83
            text: qsTr("Reset to standalone completed")
        }
        VLabel {
            objectName: "standaloneDoneHint"
            visible: root.doneAndCompleted
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.83
            text: qsTr("Press finish and connect to the %1 to view the status and change settings.")
                  .arg(product ? product.family : "")
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            VButton {
                objectName: "standaloneFinish"
                readonly property bool _failed: handshakeFailed && !systemConfiguredAndReset
                visible: root.doneAndCompleted || _failed
                enabled: visible
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                opacity: 0.83
                text: _failed ? qsTr("Close") : qsTr("Finish")
                onClicked: close()
            }
        }
    }
}
