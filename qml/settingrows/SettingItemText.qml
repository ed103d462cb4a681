import QtQuick
import qml

// A setting shown as text at the right end of the row. It never writes;
// pages that edit such a value handle clicked() with a dialog of their own.
SettingItem {
    id: root

    property alias text: valueLabel.text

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
        font.pixelSize: 14
        color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }
}
