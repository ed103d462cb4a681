import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// "Add to my account" of a gateway page: sign in first when signed out,
// else ask for the installation's name and have the portal create it. The
// button stays busy until the account's refreshed installations list comes
// (or 20 s after the success, when it never comes). Every dialog lives only
// while it is open.
Item {
    id: root

    property var portal: null
    // The gateway's own portal id and name; set by the page.
    property string devicePortalId: ""
    property var customName: undefined
    property bool creatingInstallation: false
    property string createdInstallationName: ""
    // The dialog on show, for tests.
    property var openDialog: null
    readonly property alias creatingInstallationTimeout: creatingInstallationTimeout

    function open() {
        if (!portal)
            return
        _show(portal.isSignedIntoQpn === true ? nameDialogComponent : signInDialogComponent, {})
    }

    function create(text) {
        const name = String(text).trim()
        if (name === "" || !portal)
            return
        createdInstallationName = name
        creatingInstallation = true
        portal.createInstallation(devicePortalId, name)
    }

    function _endBusy() {
        creatingInstallation = false
        creatingInstallationTimeout.stop()
    }

    function _show(component, properties) {
        const dialog = component.createObject(root, properties)
        if (!dialog)
            return
        openDialog = dialog
        dialog.closed.connect(function () {
            // The flow may be gone with its page by the time a dialog
            // closes; the dialog then goes with it.
            if (!root)
                return
            if (root.openDialog === dialog)
                root.openDialog = null
            dialog.destroy()
        })
        dialog.open()
    }

    Timer {
        id: creatingInstallationTimeout
        interval: 20000
        onTriggered: root.creatingInstallation = false
    }

    Connections {
        target: root.portal
        ignoreUnknownSignals: true
        function onCreateInstallationSucceeded(idSite) {
            creatingInstallationTimeout.restart()
            root._show(resultDialogComponent, {
                           "objectName": "installationAddedDialog",
                           "title": qsTr("Added to your account"),
                           "text": qsTr("%1 is now an installation in your account. You can now monitor and configure it remotely.")
                                   .arg(root.createdInstallationName),
                           "preferredWidth": 340
                       })
        }
        function onInstallationsChanged() {
            root._endBusy()
        }
        function onCreateInstallationFailed(error) {
            root._endBusy()
            root._show(resultDialogComponent, {
                           "objectName": "installationFailedDialog",
                           "title": qsTr("Could not add the installation"),
                           "text": String(error)
                       })
        }
        function onCreateInstallationAccessRequested(message) {
            root._endBusy()
            root._show(resultDialogComponent, {
                           "objectName": "accessRequestedDialog",
                           "title": qsTr("Access request sent"),
                           "text": String(message)
                       })
        }
    }

    Component {
        id: signInDialogComponent
        VMessageDialog {
            id: signInDialog
            objectName: "signInDialog"
            preferredWidth: 360
            title: qsTr("Sign in to continue")
            text: qsTr("Sign in to add this installation to your account.")
            standardButtons: Dialog.NoButton

            VLabel {
                Layout.fillWidth: true
                Layout.topMargin: 12
                opacity: 0.7
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.RichText
                text: qsTr("Don't have an account?") + " <a href=\"signup\" style=\"color:%1\">%2</a>"
                      .arg(VStyle.linkColor).arg(qsTr("Create one"))
                onLinkActivated: link => {
                                     root.portal.qpnSignUp()
                                     signInDialog.accept()
                                 }
            }

            footer: RowLayout {
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                ButtonFlat {
                    objectName: "notNowButton"
                    text: qsTr("Not now")
                    padding: 16
                    Material.background: VStyle.dialogButtonBackgroundColor
                    Material.foreground: VStyle.dialogButtonTextColor
                    onClicked: signInDialog.reject()
                }
                ButtonFlat {
                    objectName: "signInButton"
                    text: qsTr("Sign in")
                    padding: 16
                    Material.background: VStyle.dialogButtonBackgroundColor
                    Material.foreground: VStyle.dialogButtonTextColor
                    onClicked: {
                        root.portal.qpnSignIn()
                        signInDialog.accept()
                    }
                }
            }
        }
    }

    Component {
        id: nameDialogComponent
        DialogInputText {
            objectName: "installationNameDialog"
            title: qsTr("Add to your account")
            description: qsTr("This lets you monitor and configure your installation from anywhere, anytime.")
                         + "\n\n" + qsTr("Choose a name for your installation.")
            placeholderText: qsTr("Installation name")
            text: root.customName === undefined || root.customName === null ? ""
                                                                             : String(root.customName)
            onAccepted: root.create(text)
        }
    }

    Component {
        id: resultDialogComponent
        VMessageDialog {
            standardButtons: Dialog.Ok
        }
    }
}
