import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A combo box as wide as its widest entry (times `widthFactor`), measured on
// `measureRole` or on the entry itself when the entries are plain texts.
ComboBox {
    id: root

    property real widthFactor: 1.25
    property string measureRole: textRole
    property real modelWidth: 0

    function _entryText(entry) {
        if (entry === undefined || entry === null)
            return ""
        if (measureRole === "" || typeof entry !== "object")
            return String(entry)
        var v = entry[measureRole]
        return v === undefined || v === null ? "" : String(v)
    }

    function calculateWidth() {
        var widest = 0
        var list = model
        var count = list && list.length !== undefined ? list.length : 0
        for (var i = 0; i < count; ++i) {
            metrics.text = _entryText(list[i])
            widest = Math.max(widest, metrics.advanceWidth)
        }
        modelWidth = Math.min(240, Math.max(0, widest * widthFactor))
    }

    font.pixelSize: 14
    implicitWidth: modelWidth
    Material.elevation: 0
    Material.foreground: VStyle.normalTextColor
    onModelChanged: calculateWidth()
    Component.onCompleted: calculateWidth()

    TextMetrics {
        id: metrics
        font.pixelSize: 14
    }
}
