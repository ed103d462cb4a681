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

    Material.background: VStyle.primaryColor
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
