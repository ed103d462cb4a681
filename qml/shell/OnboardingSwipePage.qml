import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// One page of an onboarding set: a title, a text and optional extra content
// (declared inside the page), which may reach outside the page.
Pane {
    id: root

    property string title: ""
    property string content: ""
    default property Component additionalContent: null

    Material.background: VStyle.onboardingColor
    clip: false

    Label {
        id: titleText
        objectName: "onboardingTitle"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: VStyle.titleTextColor
        wrapMode: Text.WordWrap
    }

    Label {
        id: contentText
        objectName: "onboardingText"
        anchors.top: titleText.bottom
        anchors.topMargin: 20
        width: parent.width
        // Without extra content below it the text has the page to itself: a
        // long one (a PIN spelled out) on a narrow screen is set smaller
        // instead of running on under the button below the page.
        height: root.additionalContent === null
                ? Math.max(0, root.availableHeight - titleText.height - anchors.topMargin) : implicitHeight
        fontSizeMode: root.additionalContent === null ? Text.Fit : Text.FixedSize
        minimumPixelSize: 10
        text: root.content
        visible: root.content !== ""
        font.pixelSize: 16
        color: VStyle.titleTextColor
        wrapMode: Text.WordWrap
    }

    Loader {
        anchors.top: contentText.visible ? contentText.bottom : titleText.bottom
        anchors.topMargin: 16
        width: parent.width
        clip: false
        sourceComponent: root.additionalContent
    }
}
