import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The release notes of the firmware on offer, as far as they fit; the rest
// opens in a dialog.
Item {
    id: notesBox
    objectName: "releaseNotesBox"
    property string notes: ""
    visible: notes !== ""
    clip: true
    Layout.minimumHeight: 32
    Layout.preferredHeight: notesText.contentHeight
    Layout.maximumHeight: notesText.contentHeight + 16
    property bool fits: true

    function checkFit() {
        fits = height - notesText.contentHeight >= 16
    }
    onVisibleChanged: Qt.callLater(checkFit)
    onHeightChanged: Qt.callLater(checkFit)
    Component.onCompleted: Qt.callLater(checkFit)

    Text {
        id: notesText
        objectName: "releaseNotesText"
        width: parent.width
        textFormat: Text.MarkdownText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        color: VStyle.descriptionTextColor
        text: notesBox.notes
        onContentHeightChanged: notesBox.checkFit()
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 12
        color: VStyle.backgroundPrimaryColor
        visible: !notesBox.fits
        VLabel {
            objectName: "showMore"
            anchors.right: parent.right
            font.pixelSize: 11
            font.underline: true
            text: qsTr("Show more")
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !notesBox.fits
        onClicked: releaseNotesDialog.open()
    }

    VMessageDialog {
        id: releaseNotesDialog
        objectName: "releaseNotesDialog"
        title: qsTr("Release Notes")
        textFormat: Text.MarkdownText
        text: notesBox.notes
        standardButtons: Dialog.Ok
    }
}
