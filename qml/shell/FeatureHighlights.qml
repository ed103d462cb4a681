import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The what-is-new pages of one release, in the window's highlights popup.
// Closing them stores the version, so they show once.
Pane {
    id: root

    default property alias pages: featureHighlights.contentData
    property string version: ""
    readonly property int count: featureHighlights.count

    // Reaches the window's popup, settings and loader by their ids: works only
    // inside the window's highlights loader.
    function closeHighlights() {
        if (typeof featureHighlightsPopup !== "undefined")
            featureHighlightsPopup.close()
        if (typeof _settings !== "undefined")
            _settings.lastSeenHighlightsVersion = version
        if (typeof featureHighlightsLoader !== "undefined")
            featureHighlightsLoader.source = ""
    }

    function next() {
        if (featureHighlights.currentIndex === count - 1)
            closeHighlights()
        else
            featureHighlights.incrementCurrentIndex()
    }

    Material.background: VStyle.primaryColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            id: newFeatureText
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 22
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Get to know our <br/><b>new features</b>")
            font.pixelSize: 24
            color: VStyle.titleTextColor
        }

        SwipeView {
            id: featureHighlights
            objectName: "featureHighlights"
            readonly property real sideMargin: VStyle.useLargeScreenLayout
                                               ? 0.2625 * VStyle.windowWidth - 115 : 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 5
            Layout.leftMargin: sideMargin
            Layout.rightMargin: sideMargin
            clip: true
        }

        VButton {
            id: featureHighlightsNextButton
            objectName: "featureHighlightsNextButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 220
            Material.background: "white"
            Material.foreground: VStyle.primaryColor
            text: qsTr("next")
            font.capitalization: Font.AllUppercase
            onClicked: root.next()
        }

        Item {
            id: bottomRow
            Layout.fillWidth: true
            // The skip button is the taller of the two; the dots centre on it.
            Layout.preferredHeight: visible ? Math.max(featureHighlightsSkipButton.height,
                                                       featureHighlightsPageIndicator.height) : 50

            PagerDots {
                objectName: "featureHighlightsPageIndicator"
                id: featureHighlightsPageIndicator
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: featureHighlightsSkipButton.verticalCenter
                visible: root.count > 1
                count: root.count
                currentIndex: featureHighlights.currentIndex
            }

            VButton {
                id: featureHighlightsSkipButton
                objectName: "featureHighlightsSkipButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: root.count > 1
                text: qsTr("skip")
                font.capitalization: Font.AllUppercase
                font.underline: true
                Material.background: "transparent"
                Material.elevation: 0
                Material.foreground: onboardingSkipMouseArea.hovered ? "#ffffffff" : "#8fffffff"
                onClicked: root.closeHighlights()

                HoverHandler {
                    id: onboardingSkipMouseArea
                }
            }
        }
    }
}
