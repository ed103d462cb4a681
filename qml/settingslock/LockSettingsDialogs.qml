import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The dialogs and explanation pages of the settings lock. Holds no state:
// whoever creates a dialog from it sets its properties, opens it and acts on
// its answer. Create the dialogs with an item of the window as parent, so that
// they find the window's overlay.
QtObject {
    id: factory

    // The device whose support page the product-locked explanation links to;
    // by default the device of the page in whose scope the factory lives.
    property string deviceID: typeof items !== "undefined" && items && items.lockSettingsController
                              ? String(items.lockSettingsController.deviceID) : ""

    // The PIN store. Without a system keychain it keeps passwords only until
    // the program closes, and the texts where a password is given say so.
    property var pinStore: typeof PinManager !== "undefined" ? PinManager : null
    readonly property bool passwordsSaved: !pinStore || pinStore.keychainAvailable !== false
    // The keychain has not answered yet: whether it saves passwords is not known.
    readonly property bool passwordsPending: !!pinStore && pinStore.keychainPending === true

    readonly property string _arrow: " \u2192"
    readonly property string settingsLockManualLink: "https://" + Utils.shortLinkHost + "/tc-settings-lock"
    readonly property string appManualLink: "https://" + Utils.shortLinkHost + "/TamseloConnect-manual"

    function _link(href, label) {
        return "<a href=\"" + Utils.escapeHtml(href) + "\">" + label + "</a>"
    }

    function _headed(heading, body) {
        return "<p><b>" + heading + "</b><br>" + body + "</p>"
    }

    function passwordNotSavedText() {
        return qsTr("No system keychain is available on this device: TamseloConnect keeps the password only until it is closed.")
    }

    // Why the settings of a product are locked and whom to ask, with a link
    // to the maker's support page for the device.
    function productLockedText(deviceId) {
        return "<p><b>" + qsTr("The product settings of this product are locked") + "</b></p>"
                + "<p>" + qsTr("The settings for this product are locked with a password. Users without a password can view the settings, update the firmware and change the controls, but cannot edit critical settings.") + "</p>"
                + "<p>" + qsTr("Usually, product settings are locked to prevent users from making changes to critical settings as these can have serious negative consequences such as permanently damaging the battery, or other system components.") + "</p>"
                + "<p><b>" + qsTr("Critical settings are locked, performing firmware updates, adjusting controls or configuring alarms still possible.") + "</b></p>"
                + "<p>" + qsTr("Users without the password can still view the settings, do firmware updates and change the controls. For example: changing the inverter/chargers \u2018input current limit\u2019 or manually controlling relays can still be done by all users from the device page, even if the settings of that product are locked. Also some non-critical Bluetooth settings remain editable, such as changing the custom product name, the Bluetooth pin code and enabling/disabling Instant Readout.") + "</p>"
                + "<p><b>" + qsTr("Contact installer") + "</b></p>"
                + "<p>" + qsTr("When critical settings need to be changed, it is strongly recommended to consult the installer first. They can advice what is the best next logical step.") + "</p>"
                + "<p>" + _link(Utils.technicalSupportLink(deviceId), qsTr("Contact your dealer") + _arrow) + "</p>"
    }

    // What locking does, for the page titled "Why lock product settings?".
    function whyLockText() {
        return _headed(qsTr("Why lock the settings of a product?"),
                       qsTr("Locking the settings of a product with a password will prevent other users who don\u2019t know the password from changing critical settings. This might be useful in cases where end-users may not fully understand the implications of changing the settings."))
                + _headed(qsTr("Settings locked, features open."),
                          qsTr("Users without the password can still view the settings, perform firmware updates and change the device controls. For example: changing the inverter/chargers \u2018input current limit\u2019 or manually controlling relays can still be performed by users from the device page, even if the settings of that product are locked. Also some non-critical Bluetooth settings remain editable, such as changing the custom product name, the Bluetooth pin code and enabling/disabling Instant Readout settings."))
                + _headed(qsTr("Users and passwords"),
                          passwordsSaved
                          ? qsTr("Locked settings remain editable for the user who sets the password, as TamseloConnect will remember the password by saving it on this user\u2019s device only. It is not possible or necessary to log out: the password holder retains access to the settings, unless the password is removed from the product or the app is deleted. Users without the password cannot edit the settings.")
                          : qsTr("Locked settings remain editable for the user who sets the password only while TamseloConnect runs: without a system keychain on this device the password is not saved, and it must be entered again after TamseloConnect is closed. Users without the password cannot edit the settings."))
                + _headed(qsTr("Removing passwords"),
                          qsTr("If a password is lost, locked product settings can be unlocked by removing the password. However, it is recommended to consult the installer first as changing the settings may permanently damage system components, such as the battery."))
                + "<p>" + _link(appManualLink, qsTr("See the manual") + _arrow) + "</p>"
    }

    // Body of the page shown once a password was handed to the device; its
    // "action:share" links hand the password on. The account paragraph and
    // the password's colour (the theme's text colour) are fixed when the
    // text is made; bound, it follows the keychain's answer. `remembered`
    // false: the store did not take the password (a serial it has no key
    // for), which then lasts only as long as the device stays unlocked.
    function lockSuccessText(pin, signedIntoPortal, remembered) {
        const centred = function (inner, style) {
            return "<p align=\"center\"" + (style ? " style=\"" + style + "\"" : "") + ">" + inner + "</p>"
        }
        const account = remembered === false
                ? "<b>" + qsTr("Password not remembered") + "</b><br>"
                  + qsTr("TamseloConnect cannot remember the password of this product: enter it again to edit its settings next time.")
                : signedIntoPortal
                ? "<b>" + qsTr("Settings password saved to QPN") + "</b><br>"
                  + qsTr("This password is automatically saved to your QPN account. You can find your saved passwords in the menu tab, here in TamseloConnect.")
                : "<b>" + qsTr("Login to save password in QPN") + "</b><br>"
                  + (passwordsPending
                     ? qsTr("TamseloConnect is waiting for the system keychain to save the password on this device.")
                     : passwordsSaved
                     ? qsTr("The product settings remain editable with this app on this device as it was used to set the password: no need to log-in again.")
                     : passwordNotSavedText())
        return centred("<b>" + qsTr("Product settings locked successfully.") + "</b>")
                + centred("<a href=\"action:share\" style=\"color: " + VStyle.normalTextColor
                          + "; text-decoration: none;\"><b>"
                          + qsTr("Password") + ": " + Utils.escapeHtml(String(pin)) + " </b></a>")
                + centred(_link("action:share", qsTr("Copy or Share")), "margin-bottom: 30px;")
                + centred(account)
                + centred(qsTr("Other TamseloConnect users on different devices will now need this password to edit the settings."))
    }

    property Component lockingSettingsInfoComponent: Component {
        VMessageDialog {
            id: infoDialog
            objectName: "lockingSettingsInfoDialog"
            title: qsTr("Settings lock")
            text: qsTr("The settings of this product can be locked with a password to prevent accidental or unwanted changes.<br><br>Firmware updates and non-critical settings will remain available for users who do not have the password.<br><br><strong>NOTE:</strong> This functionality is primarily intended for installers. If you are an end-user or the sole user of this product, it's recommended not to use this functionality.")
                  + "<br><br><a href=\"" + factory.settingsLockManualLink + "\">" + qsTr("Learn more")
                  + factory._arrow + "</a>"

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16

                CheckBox {
                    id: understoodBox
                    objectName: "understoodBox"
                    checked: false
                }
                VLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WordWrap
                    text: qsTr("I understand the implications of locking the settings")
                    MouseArea {
                        anchors.fill: parent
                        onClicked: understoodBox.toggle()
                    }
                }
            }

            Component.onCompleted: {
                standardButton(Dialog.Ok).text = qsTr("Continue")
                enableOkButton(Qt.binding(function () { return understoodBox.checked }))
            }
        }
    }

    property Component settingsUnlockedInfoComponent: Component {
        VMessageDialog {
            objectName: "settingsUnlockedInfoDialog"
            title: qsTr("Settings lock: Unlocked")
            standardButtons: Dialog.Ok
            text: qsTr("The settings lock password is known by this device, therefore all settings are available to be modified.<br><br>Other devices will only have full access to the settings of this product after entering the password, or by removing the lock.<br><br>Firmware updates and non-critical settings do not require the password to be set.")
        }
    }

    property Component pinMessageDialogComponent: Component {
        VMessageDialog {
            id: pinDialog
            objectName: "pinMessageDialog"

            required property var stackv

            signal passwordLostClicked()
            signal learnMoreClicked()
            signal checkPassword(int pin)

            title: ""
            standardButtons: Dialog.Ok | Dialog.Cancel
            entry: passwordField

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                VLabel {
                    Layout.fillWidth: true
                    font.bold: true
                    wrapMode: Text.WordWrap
                    text: qsTr("Enter password to edit product settings")
                }
                VLabel {
                    id: passwordLabel
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: qsTr("Password")
                }
                TextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    maximumLength: 8
                    validator: RegularExpressionValidator { regularExpression: /^[0-9]{8}$/ }
                    echoMode: showPasswordBox.checked ? TextInput.Normal : TextInput.Password
                    color: acceptableInput ? VStyle.normalTextColor : VStyle.errorTextColor
                    horizontalAlignment: TextInput.AlignLeft
                    leftPadding: 10
                    rightPadding: 10
                    font.family: passwordLabel.font.family
                }
                CheckBox {
                    id: showPasswordBox
                    objectName: "showPasswordBox"
                    Layout.topMargin: -16
                    checked: false
                    text: qsTr("Show Password")
                }
                VLabel {
                    objectName: "passwordNotSavedNote"
                    Layout.fillWidth: true
                    visible: !factory.passwordsSaved
                    wrapMode: Text.WordWrap
                    text: factory.passwordNotSavedText()
                }
                VLabel {
                    objectName: "passwordLostLink"
                    textFormat: Text.RichText
                    text: VStyle.styleTextWithLinkColor("<a href=\"#\">" + qsTr("Password lost") + "</a>")
                    onLinkActivated: {
                        pinDialog.passwordLostClicked()
                        pinDialog.close()
                    }
                }
                VLabel {
                    objectName: "learnMoreLink"
                    textFormat: Text.RichText
                    text: VStyle.styleTextWithLinkColor("<a href=\"#\" style=\"text-decoration: none;\">"
                                                        + qsTr("Learn more") + factory._arrow + "</a>")
                    onLinkActivated: {
                        pinDialog.learnMoreClicked()
                        pinDialog.close()
                    }
                }
            }

            Component.onCompleted: {
                enableOkButton(Qt.binding(function () {
                    return passwordField.acceptableInput
                }))
            }
            onAccepted: {
                if (passwordField.acceptableInput)
                    checkPassword(parseInt(passwordField.text, 10))
            }
            // The typed password lives no longer than the dialog is shown.
            onClosed: {
                passwordField.clear()
                destroy()
            }
        }
    }

    property Component settingLockedComponent: Component {
        VMessageDialog {
            id: lockedDialog
            objectName: "settingLockedDialog"

            required property var stackv
            property bool settingsUnlocked: false
            property bool settingsUnlockedError: false
            readonly property bool _lockedVariant: !settingsUnlocked && !settingsUnlockedError

            title: ""
            standardButtons: Dialog.Ok

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                IconFont {
                    objectName: "icon"
                    Layout.alignment: Qt.AlignHCenter
                    size: 75
                    color: Material.color(Material.Blue)
                    name: lockedDialog.settingsUnlocked ? "check_circle" : "warning"
                }
                VLabel {
                    objectName: "message"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    textFormat: Text.RichText
                    horizontalAlignment: lockedDialog.settingsUnlockedError && !lockedDialog.settingsUnlocked
                                         ? Text.AlignLeft : Text.AlignHCenter
                    text: lockedDialog.settingsUnlocked
                          ? "<b>" + qsTr("Product settings are now editable") + "</b>"
                          : lockedDialog.settingsUnlockedError
                            ? "<b>" + qsTr("The password is incorrect") + "</b>"
                            : "<p><b>" + qsTr("Product settings locked") + "</b></p><p>"
                              + qsTr("The settings for this product are locked with a password. Users without a password can view the settings, update the firmware and change the controls, but cannot edit the critical settings.")
                              + "</p>"
                }
                VLabel {
                    objectName: "learnMoreLink"
                    visible: lockedDialog._lockedVariant
                    textFormat: Text.RichText
                    text: VStyle.styleTextWithLinkColor("<a href=\"#\">" + qsTr("Learn more") + factory._arrow + "</a>")
                    onLinkActivated: {
                        if (lockedDialog.stackv) {
                            lockedDialog.stackv.push(whyPage, {
                                title: qsTr("Product settings locked"),
                                text: factory.productLockedText(factory.deviceID),
                                stackView: lockedDialog.stackv
                            })
                        }
                        lockedDialog.close()
                    }
                }
            }

            onClosed: destroy()
        }
    }

    property Component settingLockedChangedOrRemovedComponent: Component {
        VMessageDialog {
            id: changedDialog
            objectName: "settingLockedChangedOrRemovedDialog"

            required property var stackv
            property bool settingsChanged: false
            property bool settingsRemoved: false
            property string date: ""
            readonly property bool removePin: forgetBox.checked

            title: ""
            standardButtons: Dialog.Ok

            function _message(heading, body, dateLabel) {
                return "<b>" + heading + "</b><br><br>" + body + "<br><br>" + dateLabel + "<br>"
                        + Utils.escapeHtml(date)
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                IconFont {
                    Layout.alignment: Qt.AlignHCenter
                    size: 75
                    color: Material.color(Material.Blue)
                    name: "warning"
                }
                VLabel {
                    objectName: "message"
                    Layout.fillWidth: true
                    visible: text !== ""
                    wrapMode: Text.WordWrap
                    textFormat: Text.RichText
                    horizontalAlignment: Text.AlignHCenter
                    text: changedDialog.settingsChanged
                          ? changedDialog._message(qsTr("Product password change detected"),
                                                   qsTr("The settings lock password has been changed from a device other than this one, and the password stored on this device is no longer valid."),
                                                   qsTr("The password for this product was changed on:"))
                          : changedDialog.settingsRemoved
                            ? changedDialog._message(qsTr("Product password was removed"),
                                                     qsTr("The settings lock password has been deleted from a device other than this one, and the password stored on this device is no longer valid."),
                                                     qsTr("The password for this product was removed on:"))
                            : ""
                }
                RowLayout {
                    Layout.fillWidth: true

                    CheckBox {
                        id: forgetBox
                        objectName: "forgetBox"
                        checked: false
                    }
                    VLabel {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WordWrap
                        text: qsTr("Forget saved password for this product")
                        MouseArea {
                            anchors.fill: parent
                            onClicked: forgetBox.toggle()
                        }
                    }
                }
            }

            onClosed: destroy()
        }
    }

    property Component whyPageComponent: Component {
        id: whyPage
        PageWhyLockSettings {}
    }
}
