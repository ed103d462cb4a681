import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A row that shows one number on a flat button; the button opens a spin-box
// dialog and OK writes the chosen number to the item, every time. Under the
// description the row says why it cannot be set (no limits told) and what
// became of a write the device did not take.
Item {
    id: root

    property string bind: ""
    property int decimals: -1
    property string unit: ""
    property ZUdiItem item: _ownItem
    property string text: item ? item.text : ""

    property alias description: _description.text
    property alias descriptionColor: _description.color
    property alias descriptionFont: _description.font
    property alias iconBackgroundColor: icon.color
    property alias source: _icon.source
    property alias iconSize: icon.width
    property bool showInfoButton: false
    property bool autoTextResize: true

    property alias dialogDescription: _dialog.description
    // NaN for a limit nobody told: the row then cannot be set.
    property real realFrom: 0
    property real realTo: 100
    property alias realStepSize: _dialog.realStepSize
    property alias from: root.realFrom
    property alias to: root.realTo
    property alias stepSize: _dialog.stepSize
    property alias tempValue: _dialog.value
    property alias tempRealValue: _dialog.realValue
    property string invalidText: "--"
    property string valueText: item && item.valid ? "%1%2" : invalidText
    property int displayDecimals: _decimals
    property bool settingDisabled: !(item && item.valid)
    property alias customContent: _dialog.customContent
    property alias dialogButtons: _dialog.standardButtons

    readonly property real lineWidth: icon.width + _description.width + 16 + _valueHolder.width + 16
    readonly property bool limitsKnown: isFinite(realFrom) && isFinite(realTo)
    property bool _triedUntold: false

    // The scale of the button and the dialog needs a count of 0 or more; an
    // unset row count falls back to the item's own.
    readonly property int _decimals: decimals >= 0 ? decimals
                                                   : Math.max(0, item ? item.decimals : 0)

    signal dialogOpened

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    function _buttonText() {
        if (!item || !item.valid || valueText === invalidText)
            return invalidText
        var number = Number(root.getValueConversion(item.value))
        if (!isFinite(number))
            return invalidText
        return valueText.arg(number.toFixed(Math.min(Math.max(displayDecimals, 0), 20))).arg(unit)
    }

    function _loadDialogValue() {
        _dialog.realValue = Number(root.getValueConversion(item.value))
    }

    width: parent ? parent.width : 0
    height: Math.max(56, _texts.implicitHeight + 8)
    Layout.preferredHeight: height
    Layout.fillWidth: true
    Layout.preferredWidth: parent ? parent.width : 0

    ZUdiItem {
        id: _ownItem
        bind: root.bind
        decimals: root.decimals
        unit: root.unit
    }

    Rectangle {
        id: icon
        width: 24
        height: 24
        color: "transparent"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter

        Image {
            id: _icon
            width: parent.width
            height: width
            anchors.centerIn: parent
            sourceSize.width: width
            fillMode: Image.PreserveAspectFit
        }
    }

    Column {
        id: _texts
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: _valueHolder.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        VLabel {
            id: _description
            color: VStyle.titleTextColor
            opacity: 0.7
            font.pixelSize: 16
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }

        VLabel {
            objectName: "cannotSetLabel"
            width: parent.width
            visible: root._triedUntold && !root.limitsKnown
            text: qsTr("Cannot be set: the device has not told its limits")
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            color: VStyle.errorTextColor
        }

        WriteRefusalLabel {
            width: parent.width
            item: root.item
            format: v => Utils.fillPattern("%1%2", Utils.fixed(root.getValueConversion(v),
                                                                Math.max(0, root.displayDecimals)), root.unit)
        }
    }

    Item {
        id: _valueHolder
        width: childrenRect.width
        height: visible ? 48 : 0
        Material.elevation: 0
        // Flush with the row's edge: the button draws its background, which
        // must not reach into whatever lies beside the row.
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        VButton {
            id: _button
            objectName: "valueButton"
            flat: true
            text: root._buttonText()
            font.pixelSize: 24
            font.weight: Font.Normal
            // Device texts stay plain: no markup, no "&" mnemonic.
            contentItem: VLabel {
                text: _button.text
                font: _button.font
                textFormat: Text.PlainText
                color: _button.enabled ? _button.Material.foreground
                                       : _button.Material.hintTextColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: {
                // Without a value there is nothing to edit.
                if (!root.item || !root.item.valid)
                    return
                if (!root.limitsKnown) {
                    root._triedUntold = true
                    return
                }
                root._loadDialogValue()
                _dialog.open()
            }
        }

        SpinBoxDialog {
            id: _dialog
            objectName: "dialog"
            title: root.description
            closePolicy: Popup.CloseOnEscape
            unit: root.unit
            decimals: root._decimals
            realFrom: root.limitsKnown ? root.realFrom : 0
            realTo: root.limitsKnown ? root.realTo : 0
            onAboutToShow: {
                if (root.item && root.item.valid)
                    root._loadDialogValue()
                root.dialogOpened()
            }
            onAccepted: root.item.setValue(root.setValueConversion(realValue))
        }
    }
}
