import QtQuick
import Qt5Compat.GraphicalEffects
import qml

// The picture of one bus unit, with a radar sweep while the bus is scanned,
// LEDs that flash on the unit the user must find, and a grey look for a unit
// not yet configured.
Item {
    id: root

    property bool flashLeds: false
    property bool configured: true
    property bool scanAnimation: false
    property string backgroundColor: "gray"
    // Kept when flashing stops, so it resumes where it was.
    property bool _ledsFlag: false
    property real _saturation: configured ? 0.0 : -0.8
    Behavior on _saturation {
        NumberAnimation { duration: 500 }
    }
    readonly property string source: flashLeds
                                     ? (_ledsFlag ? "qrc:/theme/ic_dorva_simplified_leds_1.svg"
                                                  : "qrc:/theme/ic_dorva_simplified_leds_2.svg")
                                     : "qrc:/theme/ic_dorva_simplified.svg"

    width: 70
    height: picture.height

    Rectangle {
        id: disc
        objectName: "scanDisc"
        anchors.centerIn: parent
        width: root.width + 40
        height: width
        radius: width / 2
        color: root.backgroundColor
        visible: root.scanAnimation
    }

    ConicalGradient {
        id: sweep
        objectName: "scanSweep"
        anchors.fill: disc
        angle: 0
        visible: root.scanAnimation
        source: Rectangle {
            width: sweep.width
            height: sweep.height
            radius: width / 2
        }
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: "#50FFFFFF" }
        }
        RotationAnimation on rotation {
            objectName: "scanRotation"
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            // A turning item redraws the window, seen or not: the sweep of a
            // slide the wizard has left, or of a picture hidden once units
            // are found, drew every frame of the rest of the wizard.
            running: root.scanAnimation && sweepInSight.seen
        }
    }
    InSight {
        id: sweepInSight
        item: sweep
    }

    Image {
        id: picture
        objectName: "unitPicture"
        width: root.width
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        source: root.source
        // Drawn through the colour effect only while it changes anything: a
        // configured unit is the plain picture.
        layer.enabled: root._saturation !== 0
        layer.effect: HueSaturation {
            objectName: "unitColour"
            saturation: root._saturation
        }
    }

    Timer {
        interval: 600
        repeat: true
        running: root.flashLeds
        onTriggered: root._ledsFlag = !root._ledsFlag
    }
}
