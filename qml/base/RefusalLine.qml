import QtQuick
import QtQuick.Controls
import qml

// Under a number field: why its typed text is refused and what it may take,
// shown while the field is and only while it refuses.
VLabel {
    // A VSpinBox.
    property Item field: null

    text: field ? field.refusalText : ""
    visible: field !== null && field.visible && text !== ""
    color: VStyle.errorTextColor
    wrapMode: Label.WordWrap
    horizontalAlignment: Text.AlignHCenter
}
