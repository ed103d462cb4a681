import QtQuick
import qml

// The greeting of phones and tablets while a partner profile is active: the
// application logo slides down to the maker's, the partner's logo fades in
// as the background takes the partner's colour, then the whole screen fades
// onto the device list. It runs once; the window decides whether it runs.
Rectangle {
    id: root

    property bool running: false
    // The base time of the sequence; its steps are shares of it.
    property int fakeSplashScreenTime: 1500
    readonly property int fakeSplashScreenFirstPartTime: Math.trunc(fakeSplashScreenTime * 1 / 10)
    readonly property int fakeSplashScreenSecondPartTime: Math.trunc(fakeSplashScreenTime * 4 / 10)
    readonly property int fakeSplashScreenThirdPartTime: Math.trunc(fakeSplashScreenTime * 5 / 10)
    readonly property int fakeSplashScreenEndTime: Math.trunc(fakeSplashScreenTime * 1 / 10)

    property alias partnerLogoBox: partnerLogoBox
    property alias applicationLogo: applicationLogo
    property alias makerLogo: makerLogo

    // The caller may now build what lies underneath.
    signal aboutToFinish
    signal splashTerminated

    function stopRunning() {
        running = false
        visible = false
    }

    width: VStyle.windowWidth
    height: VStyle.windowHeight
    // The maker's colour in either theme: the partner's takes its place.
    color: VStyle.lightPrimaryColor

    onRunningChanged: {
        if (running && !sequence.running)
            sequence.start()
    }

    Rectangle {
        id: partnerLogoBox
        objectName: "partnerLogoBox"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width - 64
        height: Math.min(128, 0.25 * root.height)
        y: 0.5 * root.height - height
        radius: 16
        color: "transparent"
        opacity: 0

        Image {
            anchors.centerIn: parent
            width: parent.width - 8
            height: parent.height - 8
            source: VStyle.logoPath
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
        }
    }

    Image {
        id: applicationLogo
        objectName: "applicationLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 259
        height: 32
        y: root.height / 2 - 32
        source: "qrc:/theme/tamseloconnect_logo.svg"
        sourceSize: Qt.size(width, height)
        fillMode: Image.PreserveAspectFit
    }

    Image {
        id: makerLogo
        objectName: "makerLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 150
        height: 29
        y: root.height - 48 - height
        source: VStyle.tamseloLogoPath
        sourceSize: Qt.size(width, height)
        fillMode: Image.Stretch
    }

    SequentialAnimation {
        id: sequence

        PauseAnimation {
            duration: root.fakeSplashScreenFirstPartTime
        }
        NumberAnimation {
            target: applicationLogo
            property: "y"
            to: makerLogo.y - applicationLogo.height / 2 - 96
            duration: root.fakeSplashScreenSecondPartTime
            easing.type: Easing.OutCubic
        }
        ParallelAnimation {
            NumberAnimation {
                target: partnerLogoBox
                property: "opacity"
                to: 1.0
                duration: root.fakeSplashScreenSecondPartTime
            }
            ColorAnimation {
                target: root
                property: "color"
                to: VStyle.primaryProfileColor
                duration: root.fakeSplashScreenSecondPartTime
            }
        }
        ScriptAction {
            script: root.aboutToFinish()
        }
        PauseAnimation {
            duration: root.fakeSplashScreenThirdPartTime
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 0.0
            duration: root.fakeSplashScreenEndTime
        }
        ScriptAction {
            script: {
                root.stopRunning()
                root.splashTerminated()
            }
        }
    }
}
