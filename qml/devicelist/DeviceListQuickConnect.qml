import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// Where the device list takes a quick-connect link: a scanned product is
// offered for connecting once the search finds it, a portal installation is
// opened once it is online, and what cannot be reached is said so.
// Its one text that the device list shows too keeps the list's translation
// context, so the two are translated alike.
Item {
    id: quickConnect

    // Set by the device list.
    property var controller: null
    property var mqtt: null
    property var store: null
    property bool isAndroid: false

    // The link names a tab of the list: 0 "Local", 1 "Remote".
    signal tabRequested(int index)

    Connections {
        target: quickConnect.controller
        ignoreUnknownSignals: true

        function onStartDiscovery() {
            var qc = quickConnect.controller
            if (qc.serialNumber !== "" && qc.remoteInstallation === "" && qc.remoteInstallationId === "") {
                quickConnect.tabRequested(0)
                console.warn("[QCFQR] QR DEVICE SCANNED START TIMER " + qc.serialNumber)
                checkQrDevicePressent.start()
            } else if (qc.remoteInstallationId !== "" && quickConnect.mqtt) {
                quickConnect.mqtt.requestOrlinQpn(qc.remoteInstallationId)
            }
        }
        function onRemoteInstallationChanged() {
            var qc = quickConnect.controller
            if (qc.remoteInstallation !== "" && qc.remoteInstallationId !== "") {
                console.warn("[QCFQR] INSTALLATION LINK RECEIVED:  START TIMER " + qc.remoteInstallationId)
                checkInstallationDevicePressent.startInstallationOnlineMonitoring()
                quickConnect.tabRequested(1)
            }
        }
        function onNotSignedIntoQpn() {
            quickConnect.tabRequested(1)
            qpnInfoDialogConnectToQPN.open()
        }
        function onRemoteInstallationNotFound() {
            console.warn("[QCFQR] onRemoteInstallationNotFound()")
            qpnInfoDialogConnectOfflineOrError.open()
        }
        function onDeviceUniqueIdChanged() {
            var qc = quickConnect.controller
            console.warn("[QCFQR] onDeviceUniqueIdChanged()")
            if (qc.installationFound && qc.remoteInstallation !== "" && qc.deviceUniqueId !== "") {
                var page = DevicePages.pageUrl(DevicePages.details(qc.productId).page)
                var uid = qc.deviceUniqueId
                var pid = qc.productId
                if (page !== "")
                    pushPage([page, { bindPrefix: uid }])
                qc.resetUrl()
                console.warn("[QCFQR] QuickConnectFromQR QPN REMOTE DEVICE OPENING PAGE " + page + " " + uid + " " + pid)
            }
        }
        function onEndDiscovery() {
            Qt.callLater(checkQrDevicePressent.closeDialogs)
        }
    }

    LazyDialog {
        id: qpnInfoDialogConnectToQPN
        sourceComponent: VMessageDialog {
            objectName: "qpnInfoDialogConnectToQPN"
            standardButtons: Dialog.Ok | Dialog.Cancel
            title: qsTr("Remote connection")
            text: qsTr("The installation is inaccessible because you are not currently logged into a QPN account. Would you like to log into a QPN account via TamseloConnect to access your devices remotely?")
            Material.accent: VStyle.backgroundProfileContrastColor
            onAccepted: {
                if (quickConnect.mqtt)
                    quickConnect.mqtt.qpnSignIn()
            }
        }
    }

    LazyDialog {
        id: qpnInfoDialogConnectOfflineOrError
        sourceComponent: VMessageDialog {
            objectName: "qpnInfoDialogConnectOfflineOrError"
            standardButtons: Dialog.Ok
            title: qsTr("Remote connection")
            text: qsTr("The device or installation cannot be connected because it is offline")
            Material.accent: VStyle.backgroundProfileContrastColor
        }
    }

    Timer {
        id: checkQrDevicePressent
        objectName: "checkQrDevicePressent"
        interval: 1000

        property var _qrConnectDialog: null
        property var _qrConnectDialogPin: null
        property Component strevinAndroidWarning: strevinAndroidWarningComponent

        function closeDialogs() {
            if (_qrConnectDialogPin)
                _qrConnectDialogPin.close()
            if (_qrConnectDialog)
                _qrConnectDialog.close()
        }

        function openDevicePage() {
            var qc = quickConnect.controller
            console.warn("CONNECT TO DEVICE " + qc.productId + " " + qc.deviceUniqueId)
            var product = DevicePages.details(qc.productId)
            if (parseInt(qc.productId, 10) === Products.kStrevinC021 && quickConnect.isAndroid
                    && !quickConnect.store.stopShowingStrevinAndroidWarning) {
                var warning = strevinAndroidWarning.createObject(quickConnect)
                warning.open()
                return
            }
            var page = DevicePages.pageUrl(product.page)
            if (page !== "")
                pushPage([page, { bindPrefix: qc.deviceUniqueId }])
        }

        onTriggered: {
            var qc = quickConnect.controller
            if (!qc.deviceFound) {
                console.warn("DEVICE NOT FOUND!!!!!")
                closeDialogs()
                return
            }
            closeDialogs()
            var dialog = qrDialogComponent.createObject(quickConnect, {
                productId: Qt.binding(function() { return parseInt(qc.productId, 10) || 0 }),
                partNumber: Qt.binding(function() { return qc.partNumber }),
                serialNumber: Qt.binding(function() { return qc.serialNumber }),
                bluetoothOnline: Qt.binding(function() { return qc.deviceConnectable }),
                online: Qt.binding(function() { return qc.deviceFound })
            })
            _qrConnectDialog = dialog
            var pin = String(qc.blePincode)
            dialog.deviceConnect.connect(function() {
                var pinDialog = qrPinDialogComponent.createObject(quickConnect, {
                    pin: pin,
                    bluetoothOnline: Qt.binding(function() { return qc.deviceConnectable }),
                    online: Qt.binding(function() { return qc.deviceFound })
                })
                _qrConnectDialogPin = pinDialog
                pinDialog.deviceConnect.connect(openDevicePage)
                pinDialog.open()
            })
            dialog.open()
        }
    }

    Component {
        id: qrDialogComponent
        DialogQuickConnectFromQr {}
    }
    Component {
        id: qrPinDialogComponent
        DialogQuickConnectFromQrPIN {}
    }
    Component {
        id: strevinAndroidWarningComponent
        VMessageDialog {
            id: strevinOnAndroidDialog
            objectName: "strevinOnAndroidDialog"
            standardButtons: Dialog.Ok
            title: qsTr("Warning")
            text: qsTr("Please note that the Bluetooth connection to the Strevin doesn't work on all Android phones yet. ")
                  + qsTr("If you have problems, try a different Android phone, or an iPhone or iPad, since all iOS devices have been tested to work properly. ")
                  + qsTr("<br><br>The Strevin Bluetooth connection gives access to diagnostic information, useful in case the Strevin does not connect to QPN. ")
                  + qsTr("Note that the Bluetooth connection offers no settings configuration, and also no firmware updates. It is only used to diagnose a connection issue.")
            CheckBox {
                id: dontShowStrevinAndroid
                text: qsTranslate("DeviceList", "Do not show again")
            }
            onAccepted: {
                if (dontShowStrevinAndroid.checked)
                    quickConnect.store.stopShowingStrevinAndroidWarning = true
                var qc = quickConnect.controller
                var page = DevicePages.pageUrl(DevicePages.details(qc.productId).page)
                if (page !== "")
                    pushPage([page, { bindPrefix: qc.deviceUniqueId }])
                strevinOnAndroidDialog.destroy()
            }
        }
    }

    Timer {
        id: checkInstallationDevicePressent
        objectName: "checkInstallationDevicePressent"
        interval: 1000
        property int retries: 0

        function startInstallationOnlineMonitoring() {
            console.warn("[QCFQR] START TIMER CHECK QPN INSTALLATION ISONLINE")
            repeat = true
            retries = 20
            start()
        }

        function stopInstallationOnlineMonitoring() {
            console.warn("[QCFQR] STOP TIMER CHECK QPN INSTALLATION ISONLINE")
            retries = 3
            repeat = false
            stop()
            if (quickConnect.controller && quickConnect.controller.serialNumber === "") {
                console.warn("[QCFQR] SEARCHING FOR A INSTALLATION ONLY, RESET URL")
                quickConnect.controller.resetUrl()
            }
        }

        onTriggered: {
            var qc = quickConnect.controller
            retries -= 1
            var exhausted = retries <= 0
            if (qc.installationFound && qc.remoteInstallation !== "") {
                console.warn("[QCFQR] QPN REMOTE INSTALLATION FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                if (quickConnect.mqtt && quickConnect.mqtt.isOnline(qc.remoteInstallation)) {
                    var page = DevicePages.pageUrl(DevicePages.details(qc.installationProductId).page)
                    var uid = qc.remoteInstallation
                    if (page !== "")
                        pushPage([page, { bindPrefix: uid }])
                    stopInstallationOnlineMonitoring()
                    console.warn("[QCFQR] PRODUCTS PAGE " + page + " " + uid + " " + qc.installationProductId)
                    return
                }
                if (exhausted) {
                    console.warn("[QCFQR] QPN REMOTE DEVICE NOT FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                    stopInstallationOnlineMonitoring()
                    qpnInfoDialogConnectOfflineOrError.open()
                    return
                }
            } else if (exhausted && qc.installationFound) {
                console.warn("[QCFQR] QPN REMOTE DEVICE NOT FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                stopInstallationOnlineMonitoring()
                qpnInfoDialogConnectOfflineOrError.open()
                return
            }
            if (exhausted && running)
                stopInstallationOnlineMonitoring()
        }
    }

    // While the online check runs, the end of the search stops it.
    Connections {
        id: stopConnection
        target: quickConnect.controller
        enabled: checkInstallationDevicePressent.running
        ignoreUnknownSignals: true
        function onEndDiscovery() {
            checkInstallationDevicePressent.stopInstallationOnlineMonitoring()
        }
    }
}
