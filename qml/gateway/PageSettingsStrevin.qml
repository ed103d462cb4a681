import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Settings of the cellular gateway: automatic updates and their feed, the
// relay, the names of its serial ports and digital inputs, troubleshooting
// values, and the SIM card and external-devices sub-pages.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""
    property var changeNameItem: null
    // The product record's: whether the modem is an LTE-M one.
    property bool lteM: true
    // The operator name of the cellular gateway page, shared with the SIM
    // card page.
    property CellularOperatorName operatorName: CellularOperatorName {}

    readonly property var _settings: items !== null ? items.settings : null
    readonly property var _settingsManager: SettingsManager

    // Updates off read as "Disabled" whatever feed is kept.
    function shownFeed() {
        if (_settings === null || !_settings.updateFeed.valid)
            return undefined
        if (_settings.autoUpdate.valid && Number(_settings.autoUpdate.value) === 0)
            return 9
        return Number(_settings.updateFeed.value)
    }

    function chooseFeed(value) {
        if (value === 9) {
            _settings.autoUpdate.setValue(0)
            _settings.updateFeed.setValue(0)
            return
        }
        if (_settings.autoUpdate.valid && Number(_settings.autoUpdate.value) === 0)
            _settings.autoUpdate.setValue(1)
        _settings.updateFeed.setValue(value)
    }

    function openNameDialog(item) {
        changeNameItem = item
        nameDialog.open()
    }

    function nameText(item) {
        return item && item.valid && item.value !== null && String(item.value) !== "" ? String(item.value)
                                                                                     : qsTr("Not set")
    }

    title: qsTr("Settings")

    header: GatewaySettingsToolBar {
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        offersMenu: true
    }

    property Loader _simLoader: Loader {
        sourceComponent: Component {
            PageSettingsZJSimCard {
                bindPrefix: root.bindPrefix
                items: root.items
                operatorName: root.operatorName
                visible: false
            }
        }
    }
    property Loader _devicesLoader: Loader {
        sourceComponent: Component {
            PageSettingsZJExternalDevices {
                bindPrefix: root.bindPrefix
                items: root.items
                visible: false
            }
        }
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "autoUpdateRow"
            name: qsTr("Auto-update")
            item: root._settings ? root._settings.updateFeed : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 9 }
                ListElement { text: QT_TR_NOOP("Official release (stable)"); value: 0 }
                ListElement { text: QT_TR_NOOP("Beta release"); value: 1 }
                ListElement { text: "Testing"; value: 2; hideElement: function () { return true } }
                ListElement { text: "Develop"; value: 3; hideElement: function () { return true } }
            }

            function getValueConversion(val) {
                return root.shownFeed()
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseFeed(values.get(currentIndex).value)
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "relayRow"
            name: qsTr("Relay")
            item: root._settings ? root._settings.relay : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
        }
        SubpageItem {
            objectName: "simCardRow"
            name: qsTr("SIM card settings")
            subPage: root._simLoader.item
        }
        SubpageItem {
            objectName: "externalDevicesRow"
            name: qsTr("External devices")
            subPage: root._devicesLoader.item
            visible: root.items !== null && (root.items.external_devices.lastSeen.valid
                                             || root.items.external_devices.enabled.valid)
        }
    }

    ItemsGroup {
        headerText: hasVisibleContent ? qsTr("ZA.Vuravi") : ""
        visible: root._settings !== null && (root._settings.kxDirect1Name.valid
                                            || root._settings.kxDirect2Name.valid)
        SettingItemText {
            objectName: "kxDirect1NameRow"
            name: qsTr("ZA.Vuravi 1 name")
            text: root.nameText(item)
            item: root._settings ? root._settings.kxDirect1Name : null
            onClicked: root.openNameDialog(item)
        }
        SettingItemText {
            objectName: "kxDirect2NameRow"
            name: qsTr("ZA.Vuravi 2 name")
            text: root.nameText(item)
            item: root._settings ? root._settings.kxDirect2Name : null
            onClicked: root.openNameDialog(item)
        }
    }

    ItemsGroup {
        headerText: hasVisibleContent ? qsTr("Digital Inputs") : ""
        visible: root._settings !== null && (root._settings.digitalInput1Name.valid
                                            || root._settings.digitalInput2Name.valid)
        SettingItemText {
            objectName: "digitalInput1NameRow"
            name: qsTr("Digital Input 1 name")
            text: root.nameText(item)
            item: root._settings ? root._settings.digitalInput1Name : null
            onClicked: root.openNameDialog(item)
        }
        SettingItemText {
            objectName: "digitalInput2NameRow"
            name: qsTr("Digital Input 2 name")
            text: root.nameText(item)
            item: root._settings ? root._settings.digitalInput2Name : null
            onClicked: root.openNameDialog(item)
        }
    }

    ItemsGroup {
        headerText: qsTr("Troubleshooting information")
        SettingItem {
            id: ceregRow

            readonly property var cereg: root.items !== null ? root.items.atcommands.cereg : null

            objectName: "ceregRow"
            // The modem command's own name, the same in every language.
            name: "CEREG"
            onClicked: ceregDialog.open()

            VLabel {
                objectName: "ceregValue"
                text: ceregRow.cereg && ceregRow.cereg.valid ? String(ceregRow.cereg.value) : "--"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 15
                color: VStyle.descriptionTextColor
                Layout.fillWidth: true
                Layout.minimumWidth: 100
                Layout.maximumWidth: 200
            }
            IconFont {
                name: "info_outline"
                size: 20
                color: "darkgrey"
            }
        }
        SettingItemText {
            objectName: "qpnErrorRow"
            name: qsTr("QPN last error")
            item: root.items !== null ? root.items.live_data.qpnError : null
            text: !item || !item.valid ? "---" : String(item.value) === "" ? qsTr("No error")
                                                                           : String(item.value)
        }
    }

    VMessageDialog {
        id: ceregDialog
        objectName: "ceregDialog"
        title: "CEREG"
        standardButtons: Dialog.Ok
        text: (root.lteM ? qsTr("This information is to help troubleshooting a non-working LTE-M connection; ")
                         : qsTr("This information is to help troubleshooting a non-working LTE connection; "))
              + "<br><a href=\"" + Utils.shortLink("TC_Strevin520_manual") + "\">"
              + qsTr("refer to the manual for translation.") + "</a>"
    }

    DialogInputText {
        id: nameDialog

        readonly property bool atLimit: text.length === 80
        readonly property Utf8Fit _fit: Utf8Fit {}

        objectName: "nameDialog"
        width: 250
        title: qsTr("Change name: ")
        placeholderText: qsTr("Enter custom name")
        textItem.inputMethodHints: Qt.ImhSensitiveData
        textItem.maximumLength: 80
        textItem.color: atLimit ? VStyle.errorTextColor : VStyle.normalTextColor
        description: atLimit ? qsTr("Custom names are limited to 80 characters") : ""

        onTextChanged: {
            const cut = _fit.fit(text, 80)
            if (cut !== text)
                text = cut
        }
        onAboutToShow: text = root.changeNameItem && root.changeNameItem.valid
                              && root.changeNameItem.value !== null ? String(root.changeNameItem.value) : ""
        onAccepted: {
            if (root.changeNameItem)
                root.changeNameItem.setValue(text)
        }
    }
}
