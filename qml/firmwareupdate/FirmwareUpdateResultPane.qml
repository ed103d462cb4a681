import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The notes under an update: that it is mandatory before it starts, that
// it succeeded (and whether settings are still being recovered), or why it
// failed, with the links of the result text. A note longer than the room the
// page leaves (a result that names many settings) scrolls, so that every
// word of it can be read above the buttons.
Flickable {
    id: pane

    property bool mandatory: false
    property bool succeeded: false
    property bool recoverSettings: false
    property bool failed: false
    property string resultText: ""
    // What a successful update left to check.
    property string settingsNote: ""

    // Without a note the pane takes no room, not even the spacing.
    visible: mandatory || doneNote.opacity > 0 || resultLabel.opacity > 0
    implicitHeight: notes.implicitHeight
    contentWidth: width
    contentHeight: notes.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    // The layout may leave a fraction of a pixel less than the notes ask
    // for; that is no reason to scroll.
    readonly property bool scrolls: contentHeight > height + 1
    interactive: scrolls

    ScrollBar.vertical: ScrollBar {
        objectName: "resultScrollBar"
        visible: pane.scrolls
        policy: ScrollBar.AlwaysOn
    }

    ColumnLayout {
        id: notes
        // Clear of the scroll bar on either side, so the text stays centred.
        x: 12
        width: pane.width - 24
        spacing: 8

        VLabel {
            objectName: "mandatoryNote"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: pane.mandatory
            text: qsTr("This firmware update is mandatory; it needs to be completed to continue.")
        }

        VLabel {
            id: doneNote
            objectName: "doneNote"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: pane.recoverSettings
                  ? qsTr("Your device has been updated. Settings are being recovered. This process could take a few minutes.")
                  : qsTr("Your device has been updated, press continue to return to the device list page")
            opacity: pane.succeeded ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
        }

        VLabel {
            objectName: "settingsNote"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: pane.settingsNote
            opacity: pane.succeeded && pane.settingsNote !== "" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
        }

        VLabel {
            id: resultLabel
            objectName: "resultLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: VStyle.styleTextWithLinkColor(pane.resultText)
            opacity: pane.failed ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
        }
    }
}
