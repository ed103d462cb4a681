import QtQuick
import qml

// The banner at the bottom of a demo product's page. Held down for a few
// seconds it goes away for the rest of the visit.
Rectangle {
    id: demoProductRect

    // Set by the device page: alerts show at the bottom, under the banner.
    property bool alertsShown: false

    height: 24 + VStyle.safeAreaBottomCustom
    color: alertsShown ? "transparent" : "#f26927"
    z: alertsShown ? 1 : 0
    opacity: alertsShown ? 0.6 : 1

    VLabel {
        width: parent.width
        height: parent.height - VStyle.safeAreaBottomCustom
        text: qsTr("DEMO PRODUCT")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        font.letterSpacing: 1.17
        font.styleName: "Medium"
        color: demoProductRect.alertsShown ? "black" : "#b2ffffff"
    }

    MouseArea {
        anchors.fill: parent
        onPressed: delayTimerHideDemo.restart()
        onReleased: delayTimerHideDemo.stop()
    }

    Timer {
        id: delayTimerHideDemo
        interval: 3000
        onTriggered: {
            demoProductRect.visible = false
            demoProductRect.enabled = false
        }
    }
}
