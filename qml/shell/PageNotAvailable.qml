import QtQuick
import QtQuick.Controls
import qml

// Stands in for a page that this build of the program does not have yet, so
// that a menu row or a link says so instead of doing nothing.
VPage {
    id: root

    // The file name of the page that was asked for: for the log and the
    // tests, not for the user, to whom it means nothing.
    property string missingPage: ""

    title: qsTr("Not available")

    VLabel {
        objectName: "notAvailableText"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: qsTr("This page is not available in this version of TamseloConnect yet.")
    }
}
