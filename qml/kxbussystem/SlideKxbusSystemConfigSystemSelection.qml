import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Connects to the bus, waits for the units to be counted and shows them,
// then offers the reset to standalone for one unit or the choice of the
// system type for more.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: nrOfUnits, unitsList, configLevelIsMet, systemTypeModel,
    // systemType, topFragment heights and colour, selectionDelayMs,
    // nextDelayMs, connectSystemConfig(), resetToStandalone(), nextSlide().
    readonly property bool _selecting: state === "selectSystem"
    readonly property alias systemTypeList: typeList
    readonly property alias standaloneCheckBox: standalone

    function buttonPressed() {
        if (nrOfUnits === 1 && standalone.checked) {
            resetToStandalone(0)
            nextSlide()
            return
        }
        if (typeList.currentIndex < 0)
            return
        chooseSystemType(systemTypeModel.get(typeList.currentIndex).type)
        state = "nextPressed"
        nextTimer.start()
    }

    topFragment.color: topFragmentColor
    topFragment.height: _selecting && nrOfUnits > 1 ? topFragmentContractedHeight : topFragmentNormalHeight

    onIsCurrentSlideChanged: {
        if (isCurrentSlide)
            connectSystemConfig()
        if (state === "nextPressed")
            state = "selectSystem"
    }

    states: [
        State { name: "selectSystem" },
        State { name: "nextPressed" }
    ]

    Timer {
        id: stateChangeTimer
        interval: selectionDelayMs
        running: nrOfUnits > 0 && root.state === ""
        onTriggered: root.state = "selectSystem"
    }
    Timer {
        id: nextTimer
        interval: nextDelayMs
        onTriggered: nextSlide()
    }
    ButtonGroup { id: typeGroup }

    // The units found, and the scan while none is.
    Row {
        parent: root.topFragment
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 16
        height: 70
        width: 70 * nrOfUnits
        Repeater {
            model: unitsList
            Image {
                id: unitIcon
                objectName: "unitIcon" + index
                width: 70
                sourceSize.width: 70
                fillMode: Image.PreserveAspectFit
                source: dorvaIcon
                // Each unit found appears: it fades in as it grows.
                opacity: 0
                scale: 0
                ParallelAnimation {
                    running: true
                    NumberAnimation { target: unitIcon; property: "opacity"; to: 1; duration: 250 }
                    NumberAnimation { target: unitIcon; property: "scale"; to: 1; duration: 250 }
                }
            }
        }
    }
    IconDorvaSysConfig {
        parent: root.topFragment
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 16
        scanAnimation: true
        backgroundColor: topFragmentColor
        visible: nrOfUnits === 0
    }
    VLabel {
        objectName: "unitCount"
        parent: root.topFragment
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 70
        font.pixelSize: 24
        font.styleName: "Light"
        color: VStyle.titleTextColor
        opacity: nrOfUnits > 0 && !root._selecting ? 1 : 0
        visible: opacity > 0
        text: nrOfUnits === 1 ? qsTr("1 unit found") : qsTr("%1 units found").arg(nrOfUnits)
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }

    // Searching.
    ColumnLayout {
        objectName: "searchingView"
        parent: root.bottomFragment
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        opacity: root.state === "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }

        VLabel {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 18
            font.bold: false
            opacity: 0.83
            text: qsTr("Searching")
        }
        SweepingProgressBar {
            objectName: "searchProgress"
            visible: !countFailed
            Layout.fillWidth: true
            Layout.margins: 16
        }
        VLabel {
            objectName: "countFailedText"
            visible: countFailed
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.63
            text: qsTr("No units were found on the bus. Check that the units are switched on and connected, then start the setup again.")
        }
        VButton {
            objectName: "countFailedClose"
            visible: countFailed
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Close")
            onClicked: close()
        }
    }

    // The choice.
    ColumnLayout {
        objectName: "selectionView"
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8
        opacity: root._selecting ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        VLabel {
            objectName: "selectionTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 18
            font.bold: false
            opacity: 0.83
            text: !configLevelIsMet
                  ? qsTr("System configuration is not possible: The firmware version is not supported. Update TamseloConnect.")
                  : nrOfUnits === 1 ? qsTr("Reset to standalone") : qsTr("What type of system do you want to setup?")
        }
        VLabel {
            objectName: "selectionHint"
            visible: configLevelIsMet
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.63
            text: nrOfUnits === 1
                  ? qsTr("One unit found, press the \"Reset to standalone\" to set it back to standalone operation.")
                  : nrOfUnits > 3
                    ? qsTr("System setup is limited to a maximum of three units.") + " "
                      + qsTr("For larger systems use the separate system configuration application of the bus tools.")
                    : qsTr("Select one from the list.")
        }
        VLabel {
            objectName: "selectionSecondHint"
            visible: configLevelIsMet && nrOfUnits === 1
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.63
            text: qsTr("If your system consists in more than one unit restart this configuration tool and follow the instructions with regards to connections.")
        }
        ListView {
            id: typeList
            objectName: "systemTypeList"
            visible: configLevelIsMet && nrOfUnits > 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 2
            clip: true
            currentIndex: -1
            model: systemTypeModel
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: DelegateKxbusSystemType {
                buttonGroup: typeGroup
                enabled: model.minUnits <= nrOfUnits && nrOfUnits <= model.maxUnits
            }
        }
        CheckBox {
            id: standalone
            objectName: "standaloneCheckBox"
            visible: configLevelIsMet && nrOfUnits === 1
            Layout.alignment: Qt.AlignHCenter
            font.pixelSize: 14
            opacity: 0.63
            text: qsTr("I want to reset this unit to standalone operation")
        }
        Item {
            visible: configLevelIsMet
            Layout.fillWidth: true
            Layout.fillHeight: !typeList.visible
            Layout.preferredHeight: selectionButton.height + 32

            VButton {
                id: selectionButton
                objectName: "selectionButton"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                text: nrOfUnits === 1 ? qsTr("Reset to standalone") : qsTr("Next")
                enabled: nrOfUnits > 1 ? typeList.currentIndex >= 0 : standalone.checked
                onClicked: root.buttonPressed()
            }
        }
    }
}
