import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A set of onboarding pages in the window's onboarding popup: swipe or step
// through with "next", or skip. Closing the popup records the set as seen.
Pane {
    id: root

    default property alias pages: onboardingPanel.contentData
    property bool isGeneral: false
    property var listView: null
    property var settings: null
    property string setting: ""
    property alias rectangle: pointer
    property alias swipeView: onboardingPanel
    readonly property int count: onboardingPanel.count
    readonly property alias nextButton: onboardingNextButton

    // Only the popup's closed handler calls this; others close the popup.
    function _closeOnboarding() {
        if (settings && setting !== "") {
            settings[setting] = true
            console.info("[SHELL ] Onboarding seen:", setting)
        }
        if (isGeneral && listView) {
            if (typeof drawer !== "undefined" && drawer)
                drawer.close()
            // Making the first row current anew starts its own set, in this
            // same popup: only once this closing is over. Opened again from
            // its own closed handler, the popup's exit transition is left
            // running for good, and the new set is taken for one on its way
            // out (Tab passes it by for the page behind).
            const list = listView
            Qt.callLater(() => {
                list.currentIndex = -1
                list.currentIndex = 0
            })
        }
    }

    function _closePopup() {
        if (typeof onboardingPopup !== "undefined" && onboardingPopup)
            onboardingPopup.close()
    }

    function next() {
        if (onboardingPanel.count === onboardingPanel.currentIndex + 1)
            _closePopup()
        else
            onboardingPanel.incrementCurrentIndex()
    }

    Material.background: VStyle.onboardingColor

    Rectangle {
        id: pointer
        objectName: "onboardingPointer"
        width: 35
        height: 35
        rotation: 45
        color: VStyle.onboardingColor
        anchors.right: parent.left
        anchors.top: parent.top
        visible: VStyle.useLargeScreenLayout
        Behavior on anchors.topMargin {
            NumberAnimation { duration: 80 }
        }
    }

    ColumnLayout {
        anchors.fill: parent

        SwipeView {
            id: onboardingPanel
            objectName: "onboardingPanel"
            Layout.leftMargin: -12
            Layout.rightMargin: -12
            Layout.topMargin: -10
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter
            clip: VStyle.isDesktop || VStyle.useLargeScreenLayout
            onCurrentIndexChanged: {
                if (root.isGeneral && root.listView)
                    root.listView.currentIndex = currentIndex
            }
        }

        VButton {
            id: onboardingNextButton
            objectName: "onboardingNextButton"
            Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
            Layout.bottomMargin: 7
            Layout.preferredWidth: 220
            Material.background: "white"
            Material.foreground: VStyle.onboardingColor
            text: qsTr("next")
            font.capitalization: Font.AllUppercase
            onClicked: root.next()
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 0

            PagerDots {
                id: onboardingPageIndicator
                objectName: "onboardingPageIndicator"
                // Centred, unless a long "skip" would reach the dots: then
                // they stand clear to its left.
                x: Math.min((parent.width - width) / 2, onboardingSkipButton.x - width - 8)
                anchors.verticalCenter: onboardingSkipButton.verticalCenter
                visible: onboardingPanel.count > 1
                count: onboardingPanel.count
                currentIndex: onboardingPanel.currentIndex
            }

            VButton {
                id: onboardingSkipButton
                objectName: "onboardingSkipButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: -12
                visible: onboardingPanel.count > 1
                text: qsTr("skip")
                font.capitalization: Font.AllUppercase
                font.underline: true
                Material.background: "transparent"
                Material.elevation: 0
                Material.foreground: skipArea.hovered ? "#ffffffff" : "#8fffffff"
                onClicked: root._closePopup()

                HoverHandler {
                    id: skipArea
                }
            }
        }
    }
}
