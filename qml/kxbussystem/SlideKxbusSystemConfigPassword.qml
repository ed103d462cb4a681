import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Keeps untrained users out of setting up several units: the installer
// password, unless it was accepted earlier in this run; a bus with a remote
// panel on outdated firmware stops the wizard here. The gate is advisory:
// it guards the flow, not the bus. The password is checked against the
// configured salted hash; with none configured nothing is accepted.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: bindPrefix, topFragmentNormalHeight, topFragmentColor,
    // nextSlide(), close().
    readonly property var _appWindow: appWindow
    readonly property var _installerPassword: InstallerPassword
    readonly property bool _passEntered: _appWindow !== null
                                         && _appWindow.installerKxBusPassEntered === true
    readonly property bool fyrVersionValid: !fyr.valid || Number(fyr.value) >= 1120120
    readonly property ZUdiItem fyr: ZUdiItem { bind: Utils.path(bindPrefix, "/Devices/Fyr/Version") }
    readonly property alias password: passwordField
    readonly property alias wrongPasswordDialog: wrongDialog

    function _accepted() {
        if (_passEntered)
            return true
        return _installerPassword !== null && _installerPassword.check(passwordField.text) === true
    }

    function buttonPressed() {
        if (!fyrVersionValid) {
            close()
            return
        }
        if (_accepted()) {
            if (_appWindow)
                _appWindow.installerKxBusPassEntered = true
            nextSlide()
            return
        }
        // A slide joins the window only once the wizard's pages hold it: the
        // overlay is looked up now.
        wrongDialog.parent = Overlay.overlay
        wrongDialog.open()
    }

    // Enter presses the slide's button. Escape is the field's own: the
    // window's back key would otherwise take it from under the wizard.
    EntryKeys {
        id: keys
        parent: root.bottomFragment
        // Enabled too: the slide takes keys only once it is the one shown,
        // and a field in a slide still disabled would refuse the focus.
        active: root.isCurrentSlide && root.visible && root.enabled
        entry: passwordField
        cancels: false
        onAcceptPressed: root.buttonPressed()
    }

    // The picture gives up height (down to the wizard's contracted one) for
    // texts that need it, as long translations do; what still does not fit
    // scrolls above the field, which keeps its place above the button.
    topFragment.height: Math.max(Math.min(topFragmentContractedHeight, topFragmentNormalHeight),
                                 Math.min(topFragmentNormalHeight, root.height - bottomColumn.implicitHeight))
    topFragment.color: topFragmentColor

    Image {
        parent: root.topFragment
        anchors.centerIn: parent
        width: parent.width * 0.75
        height: parent.height - 16
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/theme/kxbus_system_wizard_0.svg"
    }

    ColumnLayout {
        id: bottomColumn
        parent: root.bottomFragment
        anchors.fill: parent
        spacing: 8

        Flickable {
            id: texts
            objectName: "passwordTexts"
            Layout.topMargin: 8
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: contentHeight
            contentHeight: textColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: textColumn
                width: texts.width
                spacing: 8

                VLabel {
                    objectName: "passwordTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.pixelSize: 18
                    font.bold: false
                    opacity: 0.83
                    text: root.fyrVersionValid ? qsTr("Experience required") : qsTr("Outdated FYR firmware")
                }
                VLabel {
                    objectName: "panelHint"
                    visible: !root.fyrVersionValid
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.pixelSize: 14
                    opacity: 0.63
                    text: qsTr("A remote control panel running outdated firmware has been detected on the bus. "
                               + "Set up this system with the quick configuration tool for the bus instead.")
                }
                VLabel {
                    objectName: "passwordWarning"
                    visible: root.fyrVersionValid
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    textFormat: Text.RichText
                    font.pixelSize: 14
                    opacity: 0.63
                    text: qsTr("Parallel and Multiphase systems are complex. We do not support or recommend that untrained and/or inexperienced installers work on these size systems. <br><br>To continue with the ZI.Var system configuration, please fill in the password provided by your supplier.")
                }
            }
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            visible: root.fyrVersionValid && !root._passEntered
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 150
            horizontalAlignment: Text.AlignHCenter
            placeholderText: qsTr("Password")
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
            echoMode: TextInput.Password

            Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: {
                const view = root.SwipeView.view
                if (view && view.wizard)
                    view.wizard.leave()
            }
        }
        // Room left over goes between the field and the button, which keeps
        // to the foot of the slide.
        Item {
            Layout.fillHeight: true
        }
        VButton {
            objectName: "passwordButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            text: root.fyrVersionValid ? qsTr("next") : qsTr("close")
            onClicked: root.buttonPressed()
        }
    }

    VMessageDialog {
        id: wrongDialog
        title: qsTr("Wrong password")
        text: qsTr("The password you entered is incorrect.")
        // The field takes the keys back for another try as the message is
        // answered.
        keysAfterAnswer: passwordField
    }
}
