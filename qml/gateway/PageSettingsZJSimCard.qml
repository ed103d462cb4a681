import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The cellular gateway's SIM card: link state, operator, card id and status,
// and the access point name and PIN that the user may set. The PIN is never
// shown from the device and leaves the dialog's field whenever it closes.
SettingsPage {
    id: root

    property string bindPrefix: ""
    // The operator name the cellular gateway page resolves; a page opened on
    // its own resolves its own.
    property CellularOperatorName operatorName: CellularOperatorName {}

    readonly property var _at: items !== null && items.atcommands ? items.atcommands : null
    property Utf8Fit _fit: Utf8Fit {}

    function pinLengthValid(pin) {
        return pin.length >= 4 && pin.length < 16
    }

    function submitPin(pin) {
        if (!pinLengthValid(pin)) {
            pinResultDialog.open()
            return false
        }
        _at.cellularSimPin.setValue(pin)
        return true
    }

    title: qsTr("SIM card settings")

    Connections {
        target: root._at ? root._at.cellularOperator : null
        function onValueChanged() {
            root.operatorName.resolve(root._at.cellularOperator.valid ? root._at.cellularOperator.value
                                                                      : undefined)
        }
    }
    Component.onCompleted: {
        if (_at && _at.cellularOperator.valid && operatorName.opName === "--")
            operatorName.resolve(_at.cellularOperator.value)
    }

    ItemsGroup {
        footerText: qsTr("The SIM card included with your Strevin is pre-programmed to work only on this device, there is no need to change its PIN code or APN")

        SettingItemText {
            objectName: "cellularStatusRow"
            name: qsTr("Cellular status")
            enabled: false
            item: root._at ? root._at.cellularStatus : null
            text: root.items !== null && root._at && root._at.cellularStatus.valid
                  ? root.items.getCellularStatus(root._at.cellularStatus.value) : "--"
        }
        SettingItemText {
            objectName: "operatorRow"
            name: qsTr("Cellular Operator")
            enabled: false
            text: root.operatorName.opName
        }
        SettingItemText {
            objectName: "iccidRow"
            name: qsTr("Cellular ICCID")
            enabled: false
            item: root._at ? root._at.cellularIccid : null
        }
        SettingItemText {
            objectName: "simStatusRow"
            name: qsTr("SIM status")
            enabled: false
            text: root._at && root._at.cellularSimStatus.valid ? root._at.cellularSimStatus.text : "--"
        }
        SettingItemText {
            objectName: "apnRow"
            name: qsTr("Cellular APN")
            item: root._at ? root._at.cellularApn : null
            onClicked: apnDialog.open()
        }
        SettingItem {
            objectName: "simPinRow"
            name: qsTr("SIM card PIN")
            acceptMouseEvents: false

            VButton {
                objectName: "enterPinButton"
                text: qsTr("Enter PIN")
                Layout.preferredHeight: 40
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: pinDialog.open()
            }
        }
    }

    DialogInputText {
        id: apnDialog

        objectName: "apnDialog"
        width: 250
        title: qsTr("Access Point Name (APN)")
        placeholderText: qsTr("Enter SIM card APN")
        textItem.inputMethodHints: Qt.ImhSensitiveData
        textItem.maximumLength: 80
        textItem.color: text.length === 80 ? VStyle.errorTextColor : VStyle.normalTextColor
        textItem.validator: RegularExpressionValidator {
            regularExpression: /^(|[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?(\.[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?)*)$/
        }
        description: text.length === 80 ? qsTr("APN names are limited to 80 characters") : ""

        onTextChanged: {
            const cut = root._fit.fit(text, 80)
            if (cut !== text)
                text = cut
        }
        onAboutToShow: text = root._at && root._at.cellularApn.value !== undefined
                              && root._at.cellularApn.value !== null ? String(root._at.cellularApn.value) : ""
        onAccepted: root._at.cellularApn.setValue(text)
    }

    DialogPassword {
        id: pinDialog

        objectName: "pinDialog"
        width: 250
        title: qsTr("SIM card PIN")
        placeholderText: qsTr("Enter SIM card PIN")
        textItem.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhDigitsOnly
        textItem.validator: RegularExpressionValidator {
            regularExpression: /^[0-9]*$/
        }
        description: root.pinLengthValid(text) ? "" : qsTr("PIN codes must have between 4 and 16 characters")

        Component.onCompleted: {
            const box = findShowBox()
            if (box)
                box.text = qsTr("Show PIN code")
        }
        function findShowBox() {
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "showPassword")
                    return column.children[i]
            }
            return null
        }

        onTextChanged: {
            const cut = root._fit.fit(text, 16)
            if (cut !== text)
                text = cut
        }
        onAboutToShow: text = ""
        onAccepted: root.submitPin(text)
        onClosed: text = ""
    }

    VMessageDialog {
        id: pinResultDialog
        objectName: "pinResultDialog"
        standardButtons: Dialog.Ok
        text: qsTr("<br>Try again.<br><br>PIN codes must have between 4 and 16 characters.")
        onAccepted: pinDialog.open()
    }
}
