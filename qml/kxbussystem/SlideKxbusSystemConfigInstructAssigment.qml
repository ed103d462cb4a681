import QtQuick
import QtQuick.Layouts
import qml

// Explains the identify-and-assign step with a picture of the system whose
// LEDs blink, and makes the first unit blink.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: nrOfUnits, systemType, deviceIndex, unitsList,
    // topFragment height and colour, nextSlide().
    property bool _pictureFlag: false
    readonly property string picture: nrOfUnits === 2 || nrOfUnits === 3
                                      ? "qrc:/theme/kxbus_system_wizard_blink_%1_%2.svg"
                                        .arg(nrOfUnits).arg(_pictureFlag ? 1 : 2)
                                      : ""

    topFragment.height: topFragmentNormalHeight
    topFragment.color: topFragmentColor

    onIsCurrentSlideChanged: {
        if (isCurrentSlide && deviceIndex === 0 && unitsList.length > 0)
            unitsList[0].flashLeds(1)
    }

    Timer {
        interval: 600
        repeat: true
        running: root.isCurrentSlide
        onTriggered: root._pictureFlag = !root._pictureFlag
    }

    Image {
        objectName: "instructionPicture"
        parent: root.topFragment
        anchors.top: parent.top
        anchors.topMargin: 36
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width * 0.75
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        visible: root.picture !== ""
        source: root.picture
    }

    ColumnLayout {
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        VLabel {
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.bottomMargin: 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 18
            font.bold: false
            opacity: 0.83
            text: qsTr("Identify and assign")
        }
        VLabel {
            objectName: "instructionText"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.RichText
            font.pixelSize: 14
            opacity: 0.63
            text: systemType === "parallel"
                  ? qsTr("In the next step, one unit at time will blink its LEDs as shown above, select from the list the correct role for it (Master, Slave 1, ...)")
                    + qsTr("<br><br>The role on a parallel system doesn't affect its functionality but helps identifying each unit on a working system.")
                  : qsTr("Each unit must be assigned to a phase.<br><br>")
                    + qsTr("In the next step, one unit at time will blink its LEDs as shown above, assign it to one of the listed phases.")
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16

            VButton {
                objectName: "startConfiguration"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                text: qsTr("Start configuration")
                onClicked: nextSlide()
            }
        }
    }
}
