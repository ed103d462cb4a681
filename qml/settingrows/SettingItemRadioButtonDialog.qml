import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// An enumerated setting on a button with the current option's text; the
// options are offered in a radio-button dialog, and every OK writes.
SettingItem {
    id: root

    property alias values: dialog.model
    property alias currentIndex: dialog.currentIndex
    property alias dialog: dialog
    property alias dialogDescription: dialog.description
    readonly property int _actualValueIndex: getIndex(completed, item ? item.valid : false,
                                                      getValueConversion(item ? item.value : undefined))
    readonly property var selectedValueFromTheList: currentIndex > -1 && values
                                                    ? values.get(currentIndex).value : undefined
    // A row read through get() is not watched: the language is, since the
    // options' texts change with it. While the device holds no value, "--"
    // as on the other rows (an empty button read as a fault); a value that
    // is none of the options leaves the button empty.
    property string buttonText: currentIndex > -1 && _actualValueIndex > -1 && values
                                ? values.get(_actualValueIndex).text + Translations.translationEvent
                                : (item && item.valid ? "" : "--")
    property int buttonMinWidth: 0
    property int buttonMaxWidth: 250
    property color dialogAccentColor: VStyle.tamseloColor

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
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

    function onAcceptedAction() {
        if (currentIndex > -1)
            item.setValue(setValueConversion(values.get(currentIndex).value))
    }

    acceptMouseEvents: false
    currentIndex: _actualValueIndex

    VButton {
        objectName: "valueButton"
        flat: true
        outline: true
        clip: true
        Layout.preferredHeight: 48
        Layout.minimumWidth: root.buttonMinWidth
        Layout.maximumWidth: root.buttonMaxWidth
        Layout.preferredWidth: Math.max(root.buttonMinWidth,
                                        Math.min(root.buttonMaxWidth, buttonLabel.implicitWidth + 32))
        contentItem: VLabel {
            id: buttonLabel
            text: root.buttonText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
        }
        onClicked: dialog.open()
    }

    DialogRadioButtons {
        id: dialog
        objectName: "dialog"
        title: root.name
        font.pixelSize: 14
        Material.accent: root.dialogAccentColor
        onAboutToShow: root.currentIndex = root._actualValueIndex
        onClosed: root.currentIndex = root._actualValueIndex
        onAccepted: root.onAcceptedAction()
    }
}
