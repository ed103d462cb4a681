import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The settings-lock panel of the product-info page: adds a lock, removes it
// (directly over a cable, with the password, or with the PUK when the
// password is lost) and shows when it last changed. Every write goes through
// the device's lock controller; the card only leads the user there. It reads
// `items` and `stackView` of the page around it by name.
Pane {
    id: root

    readonly property var controller: typeof items !== "undefined" && items
                                      ? items.lockSettingsController : null
    readonly property var _stack: stackView
    readonly property bool lockSet: controller !== null
                                    && controller.settingsLock_EnabledOrPinUnlocked === true
    readonly property bool unlockedHere: controller !== null
                                         && controller.settingsLock_EnabledAndPinUnlocked === true
    readonly property color stateColor: lockSet ? Material.color(Material.Red)
                                                : Material.color(Material.Blue)
    // What the final confirmation and the PUK confirmation send, set just
    // before each opens.
    property int removalNumber: 0
    property string puk: ""
    readonly property alias lockButton: lockButton
    readonly property alias removeWarning: removeWarning
    readonly property alias cableNotice: cableNotice
    readonly property alias passwordDialog: passwordDialog
    readonly property alias removeConfirmation: removeConfirmation
    readonly property alias pukConfirmation: pukConfirmation
    readonly property alias pukIncorrect: pukIncorrect
    readonly property alias lockRemoved: lockRemoved

    function _page(name) {
        var component = Qt.createComponent("qrc:/qml/settingslock/" + name + ".qml")
        if (component.status !== Component.Ready) {
            console.warn("[STLK] page not available:", name)
            return null
        }
        return component
    }

    function showWhyPage() {
        if (controller)
            controller.showWhyPage(_stack)
    }

    function showProductLockerOkPage(pin) {
        if (controller)
            controller.showProductLockerOkPage(pin, _stack)
    }

    function showPasswordSetPage() {
        console.debug("[STLK] CREATE PAGE PageLockSettingsPassword")
        var component = _page("PageLockSettingsPassword")
        var page = component && _stack ? _stack.push(component) : null
        if (!page)
            return
        page.learnMore.connect(function () {
            console.debug("[STLK] SHOW WHY PAGE ")
            root.showWhyPage()
        })
        page.productTryLock.connect(function (pin) {
            var c = root.controller
            if (!c)
                return
            c.lockDevice(pin)
            // The success page waits for the device to show the lock: a
            // refused lock must not be reported as set.
            c.showSuccessWhenConfirmed(function (confirmed) {
                c.showProductLockerOkPage(confirmed, root._stack)
            })
        })
    }

    function showRemovePasswordKXDirectPage() {
        if (!controller)
            return
        var step = function (title, text) {
            return "<p><b>" + title + "</b><br>" + text + "</p>"
        }
        controller.pushWhyPage(_stack, {
                                   "title": qsTr("ZA.Vuravi cable"),
                                   "closablePage": false,
                                   "imageSource": "https://" + Utils.webHost
                                                  + "/upload/products/299_225_20200421081909.png",
                                   "text": step(qsTr("Step 1"), qsTr("Connect a ZA.Vuravi cable to the product you wish to remove the password from."))
                                           + step(qsTr("Step 2"), qsTr("In the device list, select the product, go to ‘product info’ and select ‘remove settings lock’."))
                                           + step(qsTr("Step 3"), qsTr("Select ‘Remove lock’ and confirm: the password is removed without asking for it."))
                               })
    }

    function showPasswordLostPage() {
        var component = _page("PageLockSettingsPuk")
        var lost = component && _stack ? _stack.push(component, { "askPuk": false }) : null
        if (!lost)
            return
        lost.seeManual.connect(function () {
            console.debug("[STLK] PAGE seeManual")
            Utils.openLinkInBrowser("https://" + Utils.webHost + "/support-and-downloads/manuals")
        })
        lost.kxCableInfo.connect(function () {
            console.debug("[STLK] PAGE kxCableInfo")
            root.showRemovePasswordKXDirectPage()
        })
        lost.pushUnlockPuk.connect(function () {
            console.debug("[STLK] PAGE pushUnlockPuk")
            var entry = root._stack.push(component, { "askPuk": true })
            if (!entry)
                return
            entry.tryUnlockPuk.connect(function (code) {
                root.puk = code
                root._stack.pop(StackView.Immediate)
                root._stack.pop(StackView.Immediate)
                pukConfirmation.open()
            })
        })
    }

    Material.elevation: 2
    Material.background: VStyle.backgroundPrimaryColor
    leftPadding: 0
    rightPadding: 0
    topPadding: 10
    bottomPadding: 10
    width: parent ? parent.width : implicitWidth

    // A Status not read yet also reads as no password: only a lock seen
    // here can be reported as removed.
    property bool _lockSeen: false
    onLockSetChanged: _lockSeen = _lockSeen || lockSet

    Connections {
        target: root.controller
        function onDeviceRemoveLock() {
            if (root._lockSeen)
                lockRemoved.open()
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        VLabel {
            objectName: "lockTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 23
            Layout.rightMargin: 23
            font.pixelSize: 14
            lineHeight: 20
            lineHeightMode: Text.FixedHeight
            opacity: 0.54
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
            text: root.lockSet ? qsTr("Product settings locked") : qsTr("Lock product settings")
        }

        IconButton {
            id: lockButton

            objectName: "lockButton"
            Layout.leftMargin: 23
            Layout.rightMargin: 23
            leftPadding: 5
            rightPadding: 5
            flat: true
            background: null
            text: root.lockSet ? qsTr("Remove lock") : qsTr("Add lock")
            iconName: root.unlockedHere ? "lock_open" : "lock"
            iconColor: root.stateColor
            textElement.color: root.stateColor
            textElement.font.bold: true
            textElement.opacity: 1
            onClicked: {
                if (root.lockSet)
                    removeWarning.open()
                else
                    root.showPasswordSetPage()
            }
        }

        VLabel {
            objectName: "lockTimeLine"
            // No time of change: no empty line between the button and the link.
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 23
            Layout.rightMargin: 23
            wrapMode: Text.WordWrap
            text: root.controller && root.controller.timeStamp !== ""
                  ? qsTr("Last change on") + " " + root.controller.timeStamp : ""
        }

        VLabel {
            Layout.fillWidth: true
            Layout.leftMargin: 23
            Layout.rightMargin: 23
            textFormat: Text.RichText
            text: VStyle.styleTextWithLinkColor("<a href=\"why\">" + qsTr("Learn more") + " \u2192</a>")
            onLinkActivated: root.showWhyPage()
        }
    }

    VMessageDialog {
        id: removeWarning

        objectName: "removeWarning"
        title: ""
        Component.onCompleted: standardButton(Dialog.Ok).text = qsTr("Continue")
        onAccepted: {
            var c = root.controller
            if (!c)
                return
            if (c.pukRequiredToResetLock !== true) {
                cableNotice.open()
            } else if (c.settingsLock_EnabledAndPinUnlocked === true) {
                root.removalNumber = 0
                removeConfirmation.open()
            } else {
                passwordDialog.open()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 16

            IconFont {
                Layout.alignment: Qt.AlignHCenter
                name: "warning"
                size: 75
                color: Material.color(Material.Blue)
            }
            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                text: "<p><b>" + qsTr("Are you sure you want to remove the settings lock for this product?") + "</b></p>"
                      + "<p>" + qsTr("Removing the settings lock and changing settings incorrectly can result in permanent damage of components which will void the product warranty and may also violate terms of service and/or warranty agreements with the original installer. Note that the installer will be able to check if and when a password was removed.") + "</p>"
                      + "<p>" + qsTr("It is strongly recommended to contact the installer first. They can advise what is the next best logical step.") + "</p>"
            }
            VLabel {
                Layout.fillWidth: true
                textFormat: Text.RichText
                text: VStyle.styleTextWithLinkColor("<a href=\"dealer\">" + qsTr("Contact your dealer") + " \u2192</a>")
                // The warning stays open: the user decides after reading.
                onLinkActivated: Utils.openLinkInBrowser(
                                     Utils.technicalSupportLink(root.controller ? root.controller.deviceID : ""))
            }
        }
    }

    VMessageDialog {
        id: cableNotice

        objectName: "cableNotice"
        title: ""
        text: qsTr("ZA.Vuravi cable connected. You can now remove the password.")
        onAccepted: {
            root.removalNumber = 0
            removeConfirmation.open()
        }
    }

    VMessageDialog {
        id: passwordDialog

        objectName: "removePasswordDialog"
        title: ""
        entry: passwordField
        Component.onCompleted: standardButton(Dialog.Ok).text = qsTr("Unlock")
        onAboutToShow: {
            passwordField.text = ""
            enableOkButton(false)
        }
        // A typed password does not outlive the dialog.
        onClosed: passwordField.text = ""
        onAccepted: {
            if (!passwordField.acceptableInput)
                return
            root.removalNumber = parseInt(passwordField.text, 10)
            removeConfirmation.open()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 16

            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.bold: true
                text: qsTr("Enter password to edit product settings")
            }
            VLabel {
                id: passwordLabel
                text: qsTr("Password")
            }
            TextField {
                id: passwordField

                objectName: "removePasswordField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 8
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]{8}/
                }
                color: acceptableInput ? VStyle.normalTextColor : VStyle.errorTextColor
                echoMode: showPassword.checked ? TextInput.Normal : TextInput.Password
                horizontalAlignment: TextInput.AlignLeft
                leftPadding: 10
                rightPadding: 10
                font.family: passwordLabel.font.family
                onTextChanged: passwordDialog.enableOkButton(acceptableInput)
            }
            CheckBox {
                id: showPassword
                Layout.topMargin: -16
                text: qsTr("Show Password")
            }
            VLabel {
                textFormat: Text.RichText
                text: VStyle.styleTextWithLinkColor("<a href=\"lost\">" + qsTr("Password lost") + "</a>")
                onLinkActivated: {
                    passwordDialog.close()
                    root.showPasswordLostPage()
                }
            }
        }
    }

    VMessageDialog {
        id: removeConfirmation

        objectName: "removeConfirmation"
        title: ""
        text: qsTr("Are you sure you want to remove the settings lock for this product?")
        onAccepted: {
            if (root.controller)
                root.controller.resetLockedDevice(root.removalNumber)
        }
    }

    VMessageDialog {
        id: pukConfirmation

        objectName: "pukConfirmation"
        title: ""
        text: qsTr("Are you sure you want to remove the settings lock for this product?")
        onClosed: Qt.callLater(function () {
            root.puk = ""
        })
        onAccepted: {
            var c = root.controller
            if (!c)
                return
            var failed = function () {
                c.deviceFailUnlockPuk.disconnect(failed)
                console.warn("[STLK] KO UNLOCK")
                pukIncorrect.open()
            }
            c.deviceFailUnlockPuk.connect(failed)
            c.resetKey(root.puk)
        }
    }

    VMessageDialog {
        id: pukIncorrect

        objectName: "pukIncorrect"
        title: ""
        standardButtons: Dialog.Ok
        text: qsTr("The PUK is incorrect")
    }

    VMessageDialog {
        id: lockRemoved

        objectName: "lockRemoved"
        title: ""
        standardButtons: Dialog.Ok
        text: qsTr("Settings lock successfully removed")
    }

    Component.onCompleted: _lockSeen = lockSet
    Component.onDestruction: {
        for (const d of [removeWarning, cableNotice, passwordDialog, removeConfirmation,
                         pukConfirmation, pukIncorrect, lockRemoved])
            d.close()
    }
}
