import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.bytearrayhelper 1.0 as ByteArrayHelper
import qml

// Where the user chooses the eight-digit password that locks a device's
// critical settings. It only collects and confirms the password; the opener
// writes it to the device and remembers it.
LockSettingsFramePage {
    id: root

    signal learnMore()
    signal productTryLock(string pin)

    title: qsTr("Lock product settings")
    infoHeading: qsTr("Why lock the settings of a product?")
    infoBody: qsTr("Locking the settings of a product with a password will prevent other users from changing critical settings.Users without the password can still view the settings, update firmware and change the controls or alarms.")
    infoLinkText: qsTr("Learn more")

    // The settings lock's texts, whether the password outlasts the run among them.
    readonly property LockSettingsDialogs lockTexts: LockSettingsDialogs {}

    onInfoLinkActivated: {
        learnMore()
        console.debug("[STLK] LINK Learn more CLICKED")
    }
    onInfoIconClicked: {
        learnMore()
        console.debug("[STLK] ICON CLICKED")
    }

    // Eight digits from the system's secure source: a password that locks a
    // device must not be guessable from the script engine's generator.
    function generatePassword() {
        passwordField.text = ByteArrayHelper.RandomBytes.digits(8)
        passwordField.forceActiveFocus()
    }

    VLabel {
        id: passwordLabel
        Layout.fillWidth: true
        font.bold: true
        text: qsTr("Product settings password")
    }

    Pane {
        Layout.fillWidth: true
        Material.elevation: 2
        Material.background: VStyle.backgroundPrimaryColor
        padding: 16

        RowLayout {
            width: parent.width
            spacing: 8

            TextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 8
                validator: RegularExpressionValidator { regularExpression: /^[0-9]{8}$/ }
                placeholderText: text === "" ? qsTr("Password") : ""
                color: acceptableInput ? VStyle.normalTextColor : VStyle.errorTextColor
                placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
                echoMode: TextInput.Normal
                horizontalAlignment: TextInput.AlignLeft
                font.family: passwordLabel.font.family
                background: null
                leftPadding: 0
                rightPadding: 0
            }

            VLabel {
                id: generateLabel
                objectName: "generateLink"
                textFormat: Text.RichText
                text: VStyle.styleTextWithLinkColor("<a href=\"generate\">" + qsTr("Generate") + "</a>")

                MouseArea {
                    objectName: "generateArea"
                    anchors.centerIn: parent
                    width: parent.width + 10
                    height: parent.height * 2
                    onClicked: root.generatePassword()
                }
            }
        }
    }

    VLabel {
        objectName: "passwordNotSavedNote"
        Layout.fillWidth: true
        visible: !root.lockTexts.passwordsSaved
        wrapMode: Text.WordWrap
        text: root.lockTexts.passwordNotSavedText()
    }

    IconButton {
        objectName: "lockButton"
        Layout.fillWidth: true
        text: qsTr("Lock Product Settings")
        iconName: "lock"
        iconColor: "white"
        textElement.color: "white"
        textElement.font.bold: true
        Material.background: VStyle.buttonBackgroundColor
        enabled: passwordField.acceptableInput
        onClicked: confirmDialog.open()
    }

    VMessageDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        title: ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        text: "<p><b>" + qsTr("Are you sure you want to lock the product settings?") + "</b></p><p>"
              + qsTr("Users without the password will not be able to change critical product settings.") + "</p>"
        onAccepted: {
            console.debug("[STLK] SKIP KEYCHAIN ")
            root.productTryLock(passwordField.text)
        }
        onRejected: console.debug("[STLK] advertisingDialog REJECTED")
    }

    // The password is not kept once the page leaves the stack: the opener
    // replaces the page after a confirmation, and the back button pops it.
    StackView.onRemoved: passwordField.clear()
}
