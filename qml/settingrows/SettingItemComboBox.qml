import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// An enumerated setting in a combo box. The choice is written when the
// popup closes on an option other than the item's value.
SettingItem {
    id: root

    property alias values: comboBox.model
    property alias flat: comboBox.flat
    property real comboBoxMinWidth: 0
    property real comboBoxMaxWidth: 250
    property alias combobox: comboBox
    property alias currentIndex: comboBox.currentIndex

    signal engage

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    function commitValue(val) {
        item.setValue(val)
    }

    function getIndex(isCompleted, valid, value) {
        if (!isCompleted || (!valid && checkValidValue) || !values)
            return -1
        for (var i = 0; i < values.count; ++i) {
            if (values.get(i).value === value)
                return i
        }
        return -1
    }

    function _deviceIndex() {
        return getIndex(completed, item ? item.valid : false,
                        getValueConversion(item ? item.value : undefined))
    }

    function _widestText() {
        var widest = 0
        if (!values)
            return 0
        for (var i = 0; i < values.count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(values.get(i).text))
        return widest
    }

    function _closed() {
        var index = comboBox.currentIndex
        if (index < 0 || !values)
            return
        var option = values.get(index).value
        var writable = item.valid || !checkValidValue || item.bind === ""
        if (writable && (item.value !== option || ignoreSameValueAndSend))
            commitValue(setValueConversion(option))
    }

    acceptMouseEvents: false
    // The popup moved the box to the choice; a refused write leaves the value.
    onWriteRefused: comboBox.currentIndex = Qt.binding(_deviceIndex)

    FontMetrics {
        id: metrics
        font: comboBox.font
    }

    // The options were just translated: the box fits the new texts.
    Connections {
        target: Translations
        function onLanguageChanged() {
            comboBox.widestText = root._widestText()
        }
    }

    ComboBox {
        id: comboBox

        property real widestText: 0

        objectName: "comboBox"
        Material.elevation: 0
        Material.foreground: VStyle.normalTextColor
        textRole: "text"
        font.pixelSize: 14
        currentIndex: root._deviceIndex()
        Layout.preferredWidth: Math.min(root.comboBoxMaxWidth,
                                        Math.max(root.comboBoxMinWidth,
                                                 widestText + (indicator ? indicator.width : 0) + 12))
        // The options' QT_TR_NOOP() texts, in the current language.
        onModelChanged: {
            Translations.followTexts(model, ["text"])
            widestText = root._widestText()
        }
        onCountChanged: widestText = root._widestText()
        Component.onCompleted: {
            Translations.followTexts(model, ["text"])
            widestText = root._widestText()
        }
        onActivated: root.engage()
        popup.onClosed: root._closed()
    }
}
