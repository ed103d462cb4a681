import QtQuick
import QtQuick.Controls
import qml

// Settings of an NQ gateway reached over Bluetooth: its network and the
// Bluetooth sensors it receives (sub-pages that exist only while the
// gateway's Bluetooth server answers) and the security profile of its local
// network services with the password that goes with it.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""
    property bool connected: false
    property bool showInfoOnChange: false
    readonly property var infoDialog: infoLoader.item

    readonly property bool _subPagesAvailable: connected && items && items.live_data
                                               && items.live_data.versionInfo.valid ? true : false
    readonly property ZUdiItem _profile: items && items.local_settings ? items.local_settings.securityProfile
                                                                  : null

    // Compact JSON, so that quotes or backslashes in the password stay inside
    // its string.
    function securityMessage(password, profile) {
        return JSON.stringify({
                                  "SetPassword": password,
                                  "SetSecurityProfile": profile
                              })
    }

    function applySecurityProfile(val, password) {
        const profile = parseInt(val)
        console.info("applySecurityProfile to: " + val)
        items.platform.securityApi.setValue(securityMessage(password, profile))
        if (_profile !== null && _profile.valid && Number(_profile.value) === profile)
            showInfo(profile)
        else
            showInfoOnChange = true
    }

    function showInfo(val) {
        infoLoader.active = true
        const dialog = infoLoader.item
        const joint = "<br>"
        switch (Number(val)) {
        case 0:
            dialog.title = qsTr("The new security profile is 'Secure'")
            dialog.text = [qsTr("- Local network services are password protect"),
                           qsTr("- Network communication is encrypted (TLS / https only)"),
                           qsTr("- A secure connection with QPN is required"),
                           qsTr("- Insecure setting cannot be enabled")].join(joint)
            break
        case 1:
            dialog.title = qsTr("The new security profile is 'Weak'")
            dialog.text = [qsTr("- Local network services are password protected"),
                           qsTr("- Unencrypted access to local websites is enabled as well (http and https)")].join(joint)
            break
        case 2:
            dialog.title = qsTr("The new security profile is 'Unsecured'")
            dialog.text = [qsTr("- Local network services do not need a password"),
                           qsTr("- Unencrypted access to local websites is enabled as well (http and https)")].join(joint)
            break
        }
        dialog.open()
    }

    title: qsTr("Settings")

    header: GatewaySettingsToolBar {
        bindPrefix: root.bindPrefix
        stackView: root.stackView
    }

    // Made while the gateway's Bluetooth server answers and kept while it
    // does, so a sub-page left and opened again keeps its state. Held outside
    // the rows: the page stack takes the sub-page when it is opened.
    property Loader _networkLoader: Loader {
        active: root._subPagesAvailable
        sourceComponent: Component {
            PageSettingsOrlinDeviceNetwork {
                bindPrefix: root.bindPrefix
                items: root.items
                visible: false
            }
        }
    }

    property Loader _sensorsLoader: Loader {
        active: root._subPagesAvailable
        sourceComponent: Component {
            PageSettingsOrlinExternalDevices {
                bindPrefix: root.bindPrefix
                items: root.items
                visible: false
            }
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkRow"
            name: qsTr("Network")
            description: root._networkLoader.active
                         ? "" : qsTr("Network settings only available when connected with bluetooth.")
            subPage: root._networkLoader.item
            enabled: root._networkLoader.item !== null
        }
        SubpageItem {
            objectName: "sensorsRow"
            name: qsTr("Bluetooth Sensors")
            visible: root.items !== null && (root.items.external_devices.lastSeen.valid
                                             || root.items.external_devices.enabled.valid)
            description: root._sensorsLoader.active
                         ? "" : qsTr("Bluetooth sensor settings only available when connected with bluetooth.")
            subPage: root._sensorsLoader.item
            enabled: root._sensorsLoader.item !== null
        }
        SettingItemRadioButtonDialog {
            id: profileRow
            objectName: "securityProfileRow"
            name: qsTr("Security Profile")
            item: root._profile
            visible: root._profile !== null && root._profile.valid
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Secure")
                    value: 0
                    description: QT_TR_NOOP("LAN services require a authentication and encryption. Unsecured options are disabled.")
                }
                ListElement {
                    text: QT_TR_NOOP("Weak")
                    value: 1
                    description: QT_TR_NOOP("Authentication and encryption are optional for LAN services. Insecure options can be enabled.")
                }
                ListElement {
                    text: QT_TR_NOOP("Unsecure")
                    value: 2
                    description: QT_TR_NOOP("LAN services allow unauthorized / non-encrypted access.")
                }
            }

            function onAcceptedAction() {
                const val = currentIndex > -1 ? values.get(currentIndex).value : undefined
                switch (val) {
                case 0:
                    console.info("Selected option: Secure")
                    passwordDialog.newValue = 0
                    passwordDialog.open()
                    break
                case 1:
                    console.info("Selected option: Weak")
                    passwordDialog.newValue = 1
                    passwordDialog.open()
                    break
                case 2:
                    console.info("Selected option: Unsecure")
                    root.applySecurityProfile(2, "")
                    break
                default:
                    console.info("Invalid option:", val)
                }
            }
        }
    }

    Connections {
        target: root._profile
        function onValueChanged() {
            if (!root.showInfoOnChange)
                return
            root.showInfoOnChange = false
            root.showInfo(root._profile.value)
        }
    }

    // The password leaves the field whenever the dialog closes, accepted or
    // not: it is not kept on the page between two changes.
    DialogPassword {
        id: passwordDialog

        property int newValue: 0
        readonly property int minimumLength: 8

        objectName: "lanPasswordDialog"
        width: 250
        title: qsTr("LAN settings password")
        description: qsTr("Please, set the password for LAN Settings")

        Component.onCompleted: enableOkButton(false)
        onTextChanged: enableOkButton(text.length >= minimumLength)
        onAccepted: root.applySecurityProfile(newValue, text)
        onClosed: text = ""
    }

    Loader {
        id: infoLoader
        active: false
        sourceComponent: Component {
            VMessageDialog {
                objectName: "securityInfoDialog"
                preferredWidth: 400
                textFormat: Text.RichText
                standardButtons: Dialog.Ok | Dialog.Cancel
            }
        }
    }
}
