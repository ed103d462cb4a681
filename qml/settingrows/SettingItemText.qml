import QtQuick
import QtQuick.Layouts
import qml

// A setting shown as text at the right end of the row. It never writes;
// pages that edit such a value handle clicked() with a dialog of their own.
SettingItem {
    id: root

    property alias text: valueLabel.text
    // A row whose value may be long (a list of reasons) wraps it within this
    // width, so that the row's name keeps its room; below 0 no limit.
    property real valueMaximumWidth: -1

    // Device values are plain text, never markup.
    function getValueConversion(val) {
        return val === undefined ? "" : val
    }

    function setValueConversion(val) {
        return val
    }

    VLabel {
        id: valueLabel

        objectName: "valueLabel"
        text: {
            var shown = root.getValueConversion(root.item ? root.item.value : undefined)
            return shown === undefined || shown === null ? "" : String(shown)
        }
        textFormat: Text.PlainText
        Layout.maximumWidth: root.valueMaximumWidth >= 0 ? root.valueMaximumWidth : Number.POSITIVE_INFINITY
        wrapMode: root.valueMaximumWidth >= 0 ? Text.Wrap : Text.NoWrap
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 14
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }
}
