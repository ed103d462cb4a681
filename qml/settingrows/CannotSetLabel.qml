import QtQuick
import QtQuick.Layouts
import qml

// Under a row's name: why the row cannot be set, once the user tried to, and
// for as long as it holds. A row without a value or limits of the device's
// says so here instead of opening a dialog on a number nobody sent.
VLabel {
    // "" while the row can be set.
    property string reason: ""
    property bool tried: false

    objectName: "cannotSetLabel"
    Layout.fillWidth: true
    visible: tried && reason !== ""
    text: reason
    font.pixelSize: 12
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    color: VStyle.errorTextColor

    onReasonChanged: {
        if (reason === "")
            tried = false
    }
}
