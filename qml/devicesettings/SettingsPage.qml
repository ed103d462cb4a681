import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The frame of every settings page: its tool bar with the lock icon, the
// cards that say why settings are disabled or an update is offered, and the
// rows column, enabled only while neither the installer password nor a
// required firmware update holds the settings back.
VPage {
    id: root

    default property alias content: rowsColumn.data
    property var items: null
    property bool requirePassword: false
    readonly property bool settingAllowedForThisVersion: items !== null && minimumFwVersionReader !== null
                                                         && minimumFwVersionReader.settingsAllowed(
                                                             items.common.productId.value,
                                                             items.common.firmwareVersion.value) === true
    property bool updateAvailable: items !== null && (items.common.updateAvailable.value === true
                                                      || items.common.updateAvailable.value === 1
                                                      || showUpdateButtonForEvcs)
    property bool bleDongleUpdateAvailable: items !== null
                                            && (items.common.bleDongleUpdateAvailable.value === true
                                                || items.common.bleDongleUpdateAvailable.value === 1)
    property bool noUpdateNeededForSettings: !updateAvailable || settingAllowedForThisVersion
    property bool settingsEnabled: !requirePassword && noUpdateNeededForSettings
    property bool firmwareIsSupported: true
    property bool remoteSettingsDisabled: false
    readonly property bool isAnEvcs: items !== null && items.isAnEvcs === true
    readonly property bool evcsOnlineUpdateAvailable: items !== null
                                                      && items.isOnlineUpdateAvailable === true
    readonly property bool showUpdateButtonForEvcs: isAnEvcs && evcsOnlineUpdateAvailable
    readonly property var _lock: items !== null && items.lockSettingsController
                                 ? items.lockSettingsController : null
    property bool hasSettingsLock: _lock !== null && _lock.hasSettingsLock === true
    property bool settingsLockNoSet: _lock !== null && _lock.settingsUnlocked === true
    property bool settingsLockEnabletButLocked: _lock !== null && _lock.settingsLocked === true
    property bool settingsLockEnabletButUnlocked: _lock !== null
                                                  && _lock.settingsLock_EnabledOrPinUnlocked === true
    property int settingsLockStatus: 0
    property alias passwordProtectionCard: passwordCard
    property alias unsupportedFirmwareCard: unsupportedCard
    property alias remoteSettingsDisabledCard: remoteCard
    property alias updateCard: updateCard
    property alias rowsColumn: rowsColumn

    // Later services, each looked for once by name: absent, the frame shows
    // the state it can vouch for (no table: settings not allowed).
    property var minimumFwVersionReader: MinimumFwVersionReader
    readonly property var _appWindow: appWindow
    // Holds only a salted hash: the entry is checked there.
    readonly property var _installerPassword: InstallerPassword

    function _updateLockStatus() {
        if (!hasSettingsLock)
            settingsLockStatus = 0
        else if (settingsLockNoSet)
            settingsLockStatus = 1
        else if (settingsLockEnabletButLocked)
            settingsLockStatus = 2
        else if (settingsLockEnabletButUnlocked)
            settingsLockStatus = 3
    }

    function getFirmwareUpdateText() {
        if (bleDongleUpdateAvailable) {
            var text = qsTr("There is an update available for the Bluetooth interface, updating is optional but recommended to get latest improvements and features.")
            if (updateAvailable && !settingAllowedForThisVersion)
                text += "<br><br><b>" + qsTr("Settings disabled") + "</b><br>"
                        + qsTr("This update is required in order to view, modify, load or save settings.")
            return text
        }
        if (updateAvailable && settingAllowedForThisVersion)
            return qsTr("There is an update available for this product, updating is optional but recommended to get latest improvements and features.")
        if (updateAvailable)
            return qsTr("Update to the latest firmware version is required in order to view, modify, load or save settings.")
        return ""
    }

    // Pages of later parts of the program are named by the catalogue before
    // they exist: such a page opens nothing and says so in the log.
    function _pushPage(page, properties) {
        if (page === undefined || page === "") {
            console.warn("SettingsPage: no firmware update page for this product")
            return false
        }
        var component = Qt.createComponent(Qt.resolvedUrl(page), Component.PreferSynchronous)
        if (component.status !== Component.Ready) {
            console.warn("SettingsPage: page not available:", page)
            return false
        }
        if (_appWindow && typeof _appWindow.pushPage === "function")
            _appWindow.pushPage(component, properties)
        else if (_stackView)
            _stackView.push(component, properties)
        return true
    }

    function onUpdateClicked() {
        if (items && items.showUnreachableHttpServiceDialog === true) {
            if (typeof unreachableHttpServiceDialog !== "undefined" && unreachableHttpServiceDialog)
                unreachableHttpServiceDialog.open()
            return
        }
        if (bleDongleUpdateAvailable) {
            var dongleUid = String(items.common.bleDongleProductId.bind).split("/")[0]
            _pushPage(Products.getDeviceDetails(items.common.bleDongleProductId.value).firmwareUpdatePage,
                      {
                          "bindPrefix": dongleUid
                      })
        } else if (updateAvailable) {
            _pushPage(Products.getDeviceDetails(items.common.productId.value).firmwareUpdatePage, {
                          "bindPrefix": root.bindPrefix
                      })
        }
    }

    function _checkPassword(entry) {
        if (_installerPassword !== null && _installerPassword.check(String(entry)) === true) {
            if (_appWindow)
                _appWindow.installerKxBusPassEntered = true
            requirePassword = false
            return true
        }
        feedbackTimer.restart()
        return false
    }

    onHasSettingsLockChanged: _updateLockStatus()
    onSettingsLockNoSetChanged: _updateLockStatus()
    onSettingsLockEnabletButLockedChanged: _updateLockStatus()
    onSettingsLockEnabletButUnlockedChanged: _updateLockStatus()

    Component.onCompleted: {
        _updateLockStatus()
        if (_appWindow && _appWindow.installerKxBusPassEntered === true)
            requirePassword = false
    }

    background: Rectangle {
        color: VStyle.settingsPageBackground
    }

    header: VToolBar {
        Material.background: root.toolBarPrimaryColor
        Material.foreground: root.toolBarSecondaryColor
        titleTextColor: root.toolBarSecondaryColor

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                color: VStyle.titleTextColor
                name: root._stackView && root._stackView.depth > 1 ? "arrow_back" : "close"
            }
            onClicked: {
                if (root._stackView)
                    root._stackView.safePop()
            }
        }

        RowLayout {
            spacing: 0
            anchors.right: parent.right
            height: parent.height

            ToolButton {
                objectName: "lockButton"
                visible: root.settingsLockStatus > 0
                contentItem: IconFont {
                    anchors.centerIn: parent
                    color: "white"
                    name: root.settingsLockStatus === 1 ? "lock_open"
                                                        : root.settingsLockStatus === 2 ? "lock" : "lock_outline"
                }
                onClicked: {
                    var view = root.StackView.view
                    if (root._lock && view)
                        root._lock.lockedIconSettingsClicked(view)
                }
            }
        }
    }

    Flickable {
        id: flickable

        // Not before the page is laid out: a bar shown for that moment fades
        // out over 2.7 s of animation, drawing frames on a page still unseen.
        readonly property bool showScrollBar: VStyle.isDesktop && root.contentItem.height > 0
                                              && rowsColumn.height + 30 > root.contentItem.height

        anchors.fill: parent
        contentWidth: width
        contentHeight: {
            var h = rowsColumn.height + notificationColumn.height
            return h > root.contentHeight ? h + 60 : h
        }
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            visible: flickable.showScrollBar
            interactive: VStyle.isDesktop
            policy: flickable.showScrollBar ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Column {
            id: notificationColumn

            // Hidden cards take no place: the column's height is the sum of
            // the visible ones.
            width: root.width

            CardSettingsNotification {
                id: passwordCard

                width: parent.width
                visible: root.requirePassword && !root.settingsEnabled && root.firmwareIsSupported
                         && !root.remoteSettingsDisabled
                iconName: "lock"
                title: qsTr("Settings disabled")
                description: qsTr("Changing these settings may cause damage to the equipment. Access is limited to trained personnel.")
                buttons: FlatButton {
                    objectName: "enableSettingsButton"
                    text: qsTr("Enable settings")
                    visible: true
                    onClicked: passwordDialogLoader.open()
                }
            }

            CardSettingsNotification {
                id: updateCard

                readonly property bool _optional: root.bleDongleUpdateAvailable
                                                  || root.settingAllowedForThisVersion

                width: parent.width
                visible: root._stackView !== null && root._stackView.depth === 1
                         && (root.updateAvailable || root.bleDongleUpdateAvailable)
                         && !root.remoteSettingsDisabled
                iconName: _optional ? "memory" : "lock"
                title: _optional ? qsTr("Update available") : qsTr("Settings disabled")
                description: root.getFirmwareUpdateText()
                buttons: FlatButton {
                    text: qsTr("Update")
                    visible: true
                    onClicked: root.onUpdateClicked()
                }
            }

            CardSettingsNotification {
                id: unsupportedCard

                width: parent.width
                visible: !root.firmwareIsSupported && !root.remoteSettingsDisabled
                iconName: "info"
                title: qsTr("Unsupported firmware version")
                description: qsTr("This device is running a firmware version that is not fully supported by TamseloConnect.<br><br>Update TamseloConnect to the latest available version to enable settings.")
            }

            CardSettingsNotification {
                id: remoteCard

                width: parent.width
                visible: root.remoteSettingsDisabled
                iconName: "info"
                title: qsTr("Settings disabled")
                description: qsTr("This product does not support viewing or modifying settings over remote connections.")
            }
        }

        Column {
            id: rowsColumn

            y: notificationColumn.height
            width: root.width - (flickable.showScrollBar ? flickable.ScrollBar.vertical.width : 0)
            spacing: 0
            enabled: root.settingsEnabled
        }
    }

    Loader {
        id: passwordDialogLoader

        function open() {
            if (item)
                item.open()
        }

        active: root.requirePassword
        sourceComponent: DialogInputText {
            id: passwordDialog
            objectName: "passwordDialog"

            columnSpacing: 0
            width: 250
            title: qsTr("Enable settings")
            description: qsTr("Settings are protected by a password. This password is provided with Tamselo training. Please contact your Tamselo Distributor for further information.")
            placeholderText: qsTr("Password")
            textItem.echoMode: TextInput.Password

            onAccepted: {
                if (!root._checkPassword(text))
                    askAgain()
            }

            VLabel {
                objectName: "wrongPasswordLabel"
                text: qsTr("The password you entered is incorrect.")
                color: VStyle.errorTextColor
                elide: Text.ElideRight
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                opacity: feedbackTimer.running ? 1 : 0
                Layout.minimumWidth: 180
                Layout.fillWidth: true
            }
        }
    }

    Timer {
        id: feedbackTimer

        interval: 3000
    }
}
